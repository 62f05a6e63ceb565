// SPDX-License-Identifier: GPL-3.0-or-later
// The program a restore writes: built in when the project was configured with a vendor's
// image (CMake option TAVRIN_FIRMWARE_IMAGE, its size checked then), otherwise a file the
// technician chooses.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "protocol/bootloader/image.h"
#include "protocol/codec.h"

namespace tavrin::firmware {

// The 42 x 128 program bytes built in for real sensors; empty when the build carries none.
std::optional<std::span<const uint8_t>> builtInProgram();

// A program file as read: the program when it holds exactly 42 x 128 bytes; otherwise why
// not, for the caller to word.
struct ProgramFile {
  std::optional<Bytes> program;
  std::string readError;     // set when the file could not be read
  std::size_t size = 0;      // bytes found, up to one more than a program
  bool larger() const { return size > bootloader::kProgramSize; }
  // Why it is no program, in English for the command lines; empty when it is one.
  std::string problem() const;
};
ProgramFile readProgramFile(const std::string& path);

}  // namespace tavrin::firmware
