// SPDX-License-Identifier: GPL-3.0-or-later
// The serial link's defaults: the baud rates the program offers and the one it starts at.
#pragma once

#include <array>
#include <string_view>

namespace tavrin {

// The supported baud rates, as the menu and the settings tab list them, in this order.
inline constexpr std::array<std::string_view, 5> std_speeds = {"115200", "57600", "38400", "19200", "9600"};
inline constexpr std::array<int, 5> kBaudRates = {115200, 57600, 38400, 19200, 9600};
// Baud rate of `ser` at start-up, and the only one Addressed sensors speak.
inline constexpr int com_speed = 19200;
inline constexpr std::string_view kComSpeedText = "19200";

namespace detail {
constexpr int parseDecimal(std::string_view text) {
  int v = 0;
  for (char c : text) v = v * 10 + (c - '0');
  return v;
}
constexpr bool speedTextsMatchRates() {
  for (std::size_t i = 0; i < std_speeds.size(); ++i)
    if (parseDecimal(std_speeds[i]) != kBaudRates[i]) return false;
  return parseDecimal(kComSpeedText) == com_speed;
}
}  // namespace detail
static_assert(detail::speedTextsMatchRates(), "each speed text names its rate");

}  // namespace tavrin
