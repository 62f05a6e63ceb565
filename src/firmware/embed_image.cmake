# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DINPUT=file -DOUTPUT=file.cpp -DEXPECTED_SIZE=n -DFUNCTION=name -DHEADER=header -P embed_image.cmake
# Writes a C++ source whose function FUNCTION returns the bytes of INPUT as a program image.
file(SIZE "${INPUT}" size)
if(NOT size EQUAL EXPECTED_SIZE)
  message(FATAL_ERROR "${INPUT} holds ${size} bytes; the program is ${EXPECTED_SIZE} bytes")
endif()
file(READ "${INPUT}" hex HEX)
# Sixteen bytes a line: "0x54, 0x41, ..."
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " bytes "${hex}")
# (the regular expressions of CMake know no counted repeats)
string(REPEAT "0x[0-9a-f][0-9a-f], " 16 line)
string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
string(REPLACE ", \n" ",\n" bytes "${bytes}")
string(STRIP "${bytes}" bytes)
file(WRITE "${OUTPUT}.tmp"
"// Generated at build time from ${INPUT}; not to be edited.
#include \"${HEADER}\"

#include \"protocol/bootloader/image.h\"

namespace tavrin::firmware {

namespace {
constexpr uint8_t kProgram[] = {
    ${bytes}
};
static_assert(sizeof kProgram == bootloader::kProgramSize, \"the image file has the wrong size\");
}  // namespace

std::span<const uint8_t> ${FUNCTION}() { return kProgram; }

}  // namespace tavrin::firmware
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
