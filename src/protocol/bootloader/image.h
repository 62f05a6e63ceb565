// SPDX-License-Identifier: GPL-3.0-or-later
// The firmware image as the restore sends it: an ordered list of elements, each written
// whole and answered by one reply byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

#include "protocol/bootloader/frames.h"

namespace tavrin::bootloader {

// The program: 42 blocks of 128 bytes from 0x8A00 to 0x9EFF, each written by one command.
inline constexpr std::size_t kBlockSize = 128;
inline constexpr std::size_t kBlockCount = 42;
inline constexpr std::size_t kProgramSize = kBlockSize * kBlockCount;  // 5376
inline constexpr uint32_t kProgramStart = 0x8A00;
inline constexpr uint32_t kLastBlockAddress = kProgramStart + (kBlockCount - 1) * kBlockSize;  // 0x9E80
inline constexpr uint32_t kProgramEnd = kProgramStart + kProgramSize;                          // 0x9F00, exclusive

// Option bytes written before the program, one byte each.
struct OptionByte {
  uint32_t address;
  uint8_t value;
};
inline constexpr OptionByte kOptionBytes[] = {
    {0x4803, 0xA0},
    {0x4805, 0xA1},
    {0x4807, 0xA1},
    {0x4809, 0xA1},
};
inline constexpr std::size_t kOptionByteCount = std::size(kOptionBytes);

// A write is three elements: the command, the address frame, the data frame.
inline constexpr std::size_t kElementsPerWrite = 3;
// erase command + global erase + option-byte writes + block writes + go.
inline constexpr std::size_t kImageElementCount =
    2 + kElementsPerWrite * kOptionByteCount + kElementsPerWrite * kBlockCount + 1;  // 141

// The elements in sending order: erase command, global erase, the option-byte writes, the
// program blocks in ascending address order, go. Empty optional unless `program` holds
// exactly kProgramSize bytes.
std::optional<std::vector<Bytes>> buildImage(ByteView program);

// The progress bar's value after `sent` of `total` elements: sent ÷ (total ÷ 100), not rounded.
constexpr double sentPercent(std::size_t sent, std::size_t total) {
  return static_cast<double>(sent) / (static_cast<double>(total) / 100.0);
}

}  // namespace tavrin::bootloader
