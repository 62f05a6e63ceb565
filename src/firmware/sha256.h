// SPDX-License-Identifier: GPL-3.0-or-later
// SHA-256, to show which image a restore sends.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tavrin::firmware {

// The digest as 64 lower-case hex digits, as sha256sum prints it.
std::string sha256Hex(std::span<const uint8_t> data);

}  // namespace tavrin::firmware
