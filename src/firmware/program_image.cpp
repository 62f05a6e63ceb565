// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmware/program_image.h"

#include <QFile>
#include <QFileInfo>


namespace tavrin::firmware {

#ifdef TAVRIN_VENDOR_IMAGE
std::span<const uint8_t> vendorProgramBytes();  // generated from the vendor's image
std::optional<std::span<const uint8_t>> builtInProgram() { return vendorProgramBytes(); }
#else
std::optional<std::span<const uint8_t>> builtInProgram() { return std::nullopt; }
#endif

ProgramFile readProgramFile(const std::string& path) {
  ProgramFile result;
  // A FIFO would hold open() until something writes into it, past Ctrl+C; a device never
  // ends: only a regular file is a program file.
  const QFileInfo info(QString::fromStdString(path));
  if (info.exists() && !info.isFile()) {
    result.readError = "not a regular file";
    return result;
  }
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    result.readError = file.errorString().toStdString();
    return result;
  }
  // One byte more than a program tells a larger file without reading all of it.
  const QByteArray bytes = file.read(static_cast<qint64>(bootloader::kProgramSize) + 1);
  result.size = static_cast<std::size_t>(bytes.size());
  if (result.size == bootloader::kProgramSize) result.program = Bytes(bytes.begin(), bytes.end());
  return result;
}

std::string ProgramFile::problem() const {
  if (program) return {};
  if (!readError.empty()) return "cannot be read: " + readError;
  return "not a program image: it needs exactly " + std::to_string(bootloader::kProgramSize) + " bytes (42 x 128)" +
         (larger() ? ", it holds more" : ", it holds " + std::to_string(size));
}

}  // namespace tavrin::firmware
