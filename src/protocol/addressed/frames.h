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

}  // namespace tavrin::addressed
