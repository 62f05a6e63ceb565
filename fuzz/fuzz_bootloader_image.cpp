// SPDX-License-Identifier: GPL-3.0-or-later
// The firmware image builder: any program of any size.
#include "checked_session.h"
#include "protocol/bootloader/image.h"

using namespace tavrin;
using namespace tavrin::bootloader;
using tavrin::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // Inputs are stretched to the program size half the time, so the full build runs too.
  Bytes program(data, data + size);
  if (!program.empty() && program[0] & 1) program.resize(kProgramSize, 0xFF);
  const auto image = buildImage(program);
  require(image.has_value() == (program.size() == kProgramSize), "image from a program of the wrong size");
  if (!image) return 0;
  require(image->size() == kImageElementCount, "image element count");
  for (const Bytes& element : *image) require(!element.empty(), "an empty element");
  // Each block's data frame: count less one, the block, and an XOR over both.
  for (std::size_t block = 0; block < kBlockCount; ++block) {
    const Bytes& frame = (*image)[2 + kElementsPerWrite * (kOptionByteCount + block) + 2];
    require(frame.size() == dataFrameLength(kBlockSize) && frame[0] == kBlockSize - 1, "block frame shape", frame);
    require(std::equal(frame.begin() + 1, frame.end() - 1, program.begin() + block * kBlockSize),
            "block frame data", frame);
    require(xorOf(frame) == 0, "block frame XOR", frame);
  }
  return 0;
}
