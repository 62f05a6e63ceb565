// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/bootloader/frames.h"

namespace tavrin::bootloader {

// Builds the address and data frames, each closed by the XOR of all bytes before it.
uint8_t xorOf(ByteView bytes) {
  uint8_t x = 0;
  for (const uint8_t b : bytes) x ^= b;
  return x;
}

Bytes addressFrame(uint32_t address) {
  Bytes f{static_cast<uint8_t>(address >> 24), static_cast<uint8_t>(address >> 16),
          static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address)};
  f.push_back(xorOf(f));
  return f;
}

std::optional<Bytes> dataFrame(ByteView data) {
  if (data.empty() || data.size() > kMaxDataLength) return std::nullopt;
  Bytes f;
  f.reserve(dataFrameLength(data.size()));
  // Storing the count less one lets 256 bytes fit in one byte, as 0xFF; zero bytes could not be
  // expressed.
  f.push_back(static_cast<uint8_t>(data.size() - 1));
  f.insert(f.end(), data.begin(), data.end());
  f.push_back(xorOf(f));
  return f;
}

}  // namespace tavrin::bootloader
