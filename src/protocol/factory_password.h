// SPDX-License-Identifier: GPL-3.0-or-later
// The factory value of both passwords: the one sent to paged sensors before a page write,
// and the one that unlocks the firmware restore. The program reads the passwords as
// settings (connection/credentials.h) and falls back to this value; the simulated sensors
// are made with it.
#pragma once

#include <string_view>

namespace tavrin {

inline constexpr std::string_view kFactoryPassword = "61823547";

}  // namespace tavrin
