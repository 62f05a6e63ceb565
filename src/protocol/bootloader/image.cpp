// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/bootloader/image.h"

namespace tavrin::bootloader {

namespace {
// "write command", "address(4) + XOR", "(N - 1) + data(N) + XOR".
void appendWrite(std::vector<Bytes>& image, uint32_t address, ByteView data) {
  image.push_back(commandFrame(kWriteMemory));
  image.push_back(addressFrame(address));
  image.push_back(*dataFrame(data));  // 1 or kBlockSize bytes: always a valid length
}
}  // namespace

std::optional<std::vector<Bytes>> buildImage(ByteView program) {
  // The exact size keeps every subspan below in range and every block a full 128 bytes, so the
  // data frame appendWrite dereferences is never empty.
  if (program.size() != kProgramSize) return std::nullopt;
  std::vector<Bytes> image;
  image.reserve(kImageElementCount);
  // The erase must precede the block writes, or it would wipe them.
  image.push_back(commandFrame(kErase));
  image.push_back(globalEraseFrame());
  for (const OptionByte& o : kOptionBytes) appendWrite(image, o.address, ByteView(&o.value, 1));
  // The last block, 41, starts at 0x8A00 + 41 * 128 = 0x9E80.
  for (std::size_t block = 0; block < kBlockCount; ++block)
    appendWrite(image, static_cast<uint32_t>(kProgramStart + block * kBlockSize),
                program.subspan(block * kBlockSize, kBlockSize));
  image.push_back(commandFrame(kGo));
  return image;
}

}  // namespace tavrin::bootloader
