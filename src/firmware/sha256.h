// SHA-256, to show which image a restore sends.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace tavrin::firmware {

std::array<uint8_t, 32> sha256(std::span<const uint8_t> data);
// The digest as 64 lower-case hex digits, as sha256sum prints it.
std::string sha256Hex(std::span<const uint8_t> data);

}  // namespace tavrin::firmware
