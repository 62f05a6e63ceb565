// The program bytes of the firmware image, embedded when the program is built (the file is
// chosen with the CMake option TAVRIN_FIRMWARE_IMAGE; its size is checked at configure time).
#pragma once

#include <cstdint>
#include <span>

namespace tavrin::firmware {

// The 42 x 128 program bytes, for bootloader::buildImage.
std::span<const uint8_t> programBytes();

}  // namespace tavrin::firmware
