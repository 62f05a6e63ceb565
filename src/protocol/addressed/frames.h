// SPDX-License-Identifier: GPL-3.0-or-later
// Frames of the addressed command set: "0x31 + address + command + [guard + args] + CRC-8".
#pragma once

#include <cstdint>

#include "protocol/codec.h"

namespace tavrin::addressed {

// Commands.
inline constexpr uint8_t kStatus = 0xF0;
inline constexpr uint8_t kVersion = 0xFC;
inline constexpr uint8_t kSettingsWrite = 0xF2;
inline constexpr uint8_t kAddressChange = 0xFB;
inline constexpr uint8_t kFullFromCurrent = 0xF5;
inline constexpr uint8_t kEmptyFromCurrent = 0xFA;
inline constexpr uint8_t kForcedFull = 0xEC;
inline constexpr uint8_t kForcedEmpty = 0xED;

// Three fixed bytes that follow the command byte of every write command; a sensor ignores
// a write without them. The one place this value is held.
inline constexpr uint8_t kWriteGuard[3] = {0x5A, 0xA5, 0x3C};

// Reply lengths read for each exchange.
inline constexpr std::size_t kProbeReplyLength = 1;
inline constexpr std::size_t kVersionReplyLength = 10;
inline constexpr std::size_t kStatusReplyLength = 25;
inline constexpr std::size_t kSettingsEchoLength = 6;

// Replies of the calibration commands: only these counts are read, then discarded.
inline constexpr std::size_t kFullFromCurrentReplyLength = 10;
inline constexpr std::size_t kEmptyFromCurrentReplyLength = 9;
inline constexpr std::size_t kForcedFullReplyLength = 15;
inline constexpr std::size_t kForcedEmptyReplyLength = 9;

// Request lengths, CRC-8 included: query "0x31 + address + command + CRC", write commands
// "0x31 + address + command + guard(3) + args + CRC".
inline constexpr std::size_t kProbeLength = 3;
inline constexpr std::size_t kQueryLength = 4;
inline constexpr std::size_t kWriteGuardLength = sizeof kWriteGuard;
inline constexpr std::size_t kGuardedLength = 3 + kWriteGuardLength + 1;  // no arguments
inline constexpr std::size_t kSettingsWriteLength = kGuardedLength + 2;   // flags, mode
inline constexpr std::size_t kAddressChangeLength = kGuardedLength + 1;   // new address
inline constexpr std::size_t kForcedLength = kGuardedLength + 4;          // u32 big-endian
// Where the arguments of a write command start.
inline constexpr std::size_t kWriteArgsByte = 3 + kWriteGuardLength;

// Settings echo "0x3E + address + 0xF2 + flags + mode + CRC-8". A reply of 5 bytes is
// still an echo (a wrong one); anything shorter counts as no reply.
inline constexpr std::size_t kEchoFlagsByte = 3;
inline constexpr std::size_t kEchoModeByte = 4;
inline constexpr std::size_t kEchoCrcByte = 5;
inline constexpr std::size_t kSettingsEchoMinimum = 5;

// Byte 7 of the version reply is the firmware version; byte 9 its CRC-8.
inline constexpr std::size_t kVersionFirmwareByte = 7;
inline constexpr std::size_t kVersionCrcByte = 9;
// From this firmware version on the status record is 25 bytes with its CRC-8 in byte 24.
inline constexpr uint8_t kLongRecordFirmware = 195;

// The probe: 0x31 0xFF + CRC-8, no command byte; answered by the one-byte address.
inline Bytes probeFrame() { return withCrc8({kRequestLead, kBroadcastAddress}); }

// A plain query: 0x31 + address + command + CRC-8.
inline Bytes queryFrame(uint8_t address, uint8_t command) {
  return withCrc8({kRequestLead, address, command});
}

// A write: 0x31 + address + command + guard + args + CRC-8.
inline Bytes writeFrame(uint8_t address, uint8_t command, ByteView args = {}) {
  Bytes f{kRequestLead, address, command, kWriteGuard[0], kWriteGuard[1], kWriteGuard[2]};
  f.insert(f.end(), args.begin(), args.end());
  return withCrc8(std::move(f));
}

// The forced calibration values go big-endian, unlike every other integer of this family.
inline Bytes u32be(uint32_t v) {
  return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
          static_cast<uint8_t>(v)};
}

// True when a request carries the write guard right after its command byte.
inline bool hasWriteGuard(ByteView frame) {
  if (frame.size() < kWriteArgsByte) return false;
  for (std::size_t i = 0; i < kWriteGuardLength; ++i)
    if (frame[3 + i] != kWriteGuard[i]) return false;
  return true;
}

}  // namespace tavrin::addressed
