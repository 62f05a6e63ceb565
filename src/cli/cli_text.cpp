// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_text.h"

#include <vector>

namespace tavrin::cli {

std::string say(const QString& translated, std::initializer_list<std::string> args) {
  const std::vector<std::string> values(args);
  const std::string pattern = translated.toStdString();
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    if (pattern[i] == '%' && next >= '1' && next <= '9' && static_cast<std::size_t>(next - '1') < values.size()) {
      out += values[static_cast<std::size_t>(next - '1')];
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

}  // namespace tavrin::cli
