// SPDX-License-Identifier: GPL-3.0-or-later
// Small text helpers shared by the layers: form checks, error lines, text files.
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// How the text files the program writes end their lines (taring tables, the console log,
// a saved log): as the platform's own programs expect them.
#ifdef _WIN32
inline constexpr std::string_view kTextFileLineBreak = "\r\n";
#else
inline constexpr std::string_view kTextFileLineBreak = "\n";
#endif

// A value as an error line echoes it: whole up to `limit` characters (UTF-8 sequences kept
// whole), else its first `limit` characters and "…". A value pasted by mistake can be a
// whole file, and a line that long hides what was wrong.
inline std::string echoed(std::string_view text, std::size_t limit = 40) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (characters++ == limit) return std::string(text.substr(0, i)) + "…";
  }
  return std::string(text);
}

// The shortest text that reads back as `v`: how the form holds the level bar's percentage.
inline std::string numberText(double v) {
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// A non-empty text made only of the decimal digits 0-9 (no sign, point or space).
inline bool isDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The value of a text of digits, saturated well above any range the sensors accept.
inline std::optional<long long> digitsValue(std::string_view text) {
  if (!isDigits(text)) return std::nullopt;
  long long v = 0;
  for (char c : text) {
    v = v * 10 + (c - '0');
    if (v > 1'000'000'000'000LL) return v;
  }
  return v;
}

// A whole number as typed into a calibration field: blanks around it and a leading sign
// are accepted.
inline std::optional<long long> wholeValue(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  auto v = digitsValue(text);
  if (!v) return std::nullopt;
  return negative ? -*v : *v;
}

}  // namespace tavrin
