// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_text.h"

#include <vector>

#include "logic/reason_words.h"
#include "logic/words.h"

namespace tavrin::cli {

// Fills numbered placeholders in one pass over the translated pattern; a "%1" inside an argument
// is copied as it is, never expanded again.
std::string say(const QString& translated, std::initializer_list<std::string> args) {
  const std::vector<std::string> values(args);
  const std::string pattern = translated.toStdString();
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    // Only one digit counts: with one argument, "%12" gives that argument followed by "2", and
    // "%2" stays as written.
    if (pattern[i] == '%' && next >= '1' && next <= '9' && static_cast<std::size_t>(next - '1') < values.size()) {
      out += values[static_cast<std::size_t>(next - '1')];
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

namespace {
// The bytes as they came when nothing is translated: a port's name need not be UTF-8.
std::string asShown(std::string_view russian, const QString& shown) {
  const QString asIs = QString::fromUtf8(russian.data(), static_cast<qsizetype>(russian.size()));
  // Decoding replaces invalid UTF-8, so converting back would lose the original bytes; equal
  // strings mean nothing was translated, and the input is returned untouched.
  return shown == asIs ? std::string(russian) : shown.toStdString();
}
}  // namespace

std::string reasonText(std::string_view russian) {
  return asShown(russian, reasonShown(QString::fromUtf8(russian.data(), static_cast<qsizetype>(russian.size()))));
}

std::string decodedLine(std::string_view russian) { return asShown(russian, shownLine(russian)); }

}  // namespace tavrin::cli
