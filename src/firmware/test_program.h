// SPDX-License-Identifier: GPL-3.0-or-later
// The project's test pattern of 42 x 128 bytes (test_image.bin): no program for any sensor.
// The simulated bootloader, the tests, the benchmarks and the bootloader demo restore it,
// always by asking for it here; it is never what a restore takes on its own.
#pragma once

#include <cstdint>
#include <span>

namespace tavrin::firmware {

std::span<const uint8_t> testProgramBytes();

}  // namespace tavrin::firmware
