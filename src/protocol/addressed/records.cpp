// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/addressed/records.h"

#include "protocol/addressed/frames.h"

namespace tavrin::addressed {

// Pulls fields out of version and status replies at fixed byte offsets, and converts the flags and
// mode bytes to settings and back. parseStatusRecord tests only the length, so a caller that needs
// an intact record first checks the CRC at the position given here for the sensor's firmware.
// Decoding goes through the header's tables, and a value outside them comes back as an empty
// optional.
std::size_t statusCrcPosition(uint8_t firmware) {
  return firmware < kLongRecordFirmware ? kShortRecordCrcByte : kLongRecordCrcByte;
}

VersionReply parseVersion(ByteView reply) {
  VersionReply v;
  if (crc8At(reply, kVersionCrcByte)) {
    v.firmware = reply[kVersionFirmwareByte];
  } else if (reply.size() > kVersionCrcByte) {
    // When the check fails and the CRC byte is absent, both optionals stay empty, which tells a
    // short reply from a damaged one.
    v.rejection = VersionReply::Rejection{reply[kVersionFirmwareByte], reply[kVersionCrcByte],
                                          crc8Of(reply.first(kVersionCrcByte))};
  }
  return v;
}

bool isVersionReplyFrom(ByteView reply, uint8_t address) {
  return reply.size() == kVersionReplyLength && reply[0] == kReplyLead && reply[1] == address &&
         reply[2] == kVersion && crc8At(reply, kVersionCrcByte);
}

bool isStatusReplyHeadFrom(ByteView reply, uint8_t address) {
  return reply.size() >= 3 && reply[0] == kReplyLead && reply[1] == address && reply[2] == kStatus;
}

std::optional<StatusRecord> parseStatusRecord(ByteView reply) {
  if (reply.size() < kRecordFieldsLength) return std::nullopt;
  StatusRecord r;
  r.temperature = reply[kTemperatureByte];
  r.level = u16le(reply, kLevelByte);
  r.cnt = u24le(reply, kCntByte);
  r.empty = u24le(reply, kEmptyByte);
  r.full = u24le(reply, kFullByte);
  r.flags = reply[kFlagsByte];
  r.mode = reply[kModeByte];
  return r;
}

std::optional<FlagSettings> decodeFlags(uint8_t byte) {
  // The whole byte must match an entry: 0x14, generation and frequency together, gives empty, and
  // so does a byte with an extra bit set.
  for (const auto& e : kFlagsTable)
    if (e.byte == byte) return e.settings;
  return std::nullopt;
}

uint8_t encodeFlags(const FlagSettings& settings) {
  uint8_t b = 0;
  if (settings.varD) b |= kRangeBit;
  if (settings.varG) b |= kGenerationBit;
  if (settings.varFrequency) b |= kFrequencyBit;
  return b;
}

std::optional<bool> thermalOf(uint8_t mode) {
  for (const auto& e : kThermalTable)
    if (e.nibble == (mode >> 4)) return e.varT;
  return std::nullopt;
}

std::optional<std::string_view> filterOf(uint8_t mode) {
  for (const auto& e : kFilterTable)
    if (e.nibble == (mode & 0x0F)) return e.varS;
  return std::nullopt;
}

std::optional<uint8_t> encodeMode(bool varT, std::string_view varS) {
  for (const auto& f : kFilterTable) {
    if (f.varS != varS) continue;
    for (const auto& t : kThermalTable)
      if (t.varT == varT) return static_cast<uint8_t>((t.nibble << 4) | f.nibble);
  }
  return std::nullopt;
}

}  // namespace tavrin::addressed
