// SPDX-License-Identifier: GPL-3.0-or-later
// The status record of an addressed sensor and its two settings bytes, as pure data:
// where each field sits, and the tables that turn the flags and mode bytes into form
// values and back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "protocol/codec.h"
#include "protocol/form_fields.h"

namespace tavrin::addressed {

// Status record: "0x3E + address + 0xF0 + temperature + level(2) + CNT(3) + . + empty(3)
// + . + full(3) + ...(3) + flags + . + mode + [.] + CRC-8".
inline constexpr std::size_t kTemperatureByte = 3;
inline constexpr std::size_t kLevelByte = 4;   // u16 little-endian
inline constexpr std::size_t kCntByte = 6;     // u24 little-endian
inline constexpr std::size_t kEmptyByte = 10;  // u24 little-endian
inline constexpr std::size_t kFullByte = 14;   // u24 little-endian
inline constexpr std::size_t kFlagsByte = 20;
inline constexpr std::size_t kModeByte = 22;
// Bytes a record must hold before any of its fields can be read.
inline constexpr std::size_t kRecordFieldsLength = kModeByte + 1;
// Where the record's CRC-8 sits: byte 23 below firmware 195 (24-byte record), byte 24 from
// 195 on (25-byte record).
inline constexpr std::size_t kShortRecordCrcByte = 23;
inline constexpr std::size_t kLongRecordCrcByte = 24;
std::size_t statusCrcPosition(uint8_t firmware);

struct StatusRecord {
  uint8_t temperature = 0;
  uint16_t level = 0;
  uint32_t cnt = 0;
  uint32_t empty = 0;
  uint32_t full = 0;
  uint8_t flags = 0;
  uint8_t mode = 0;
};

// The fields of a record; empty when it is too short to hold them.
std::optional<StatusRecord> parseStatusRecord(ByteView reply);

// The version reply: byte 7 the firmware version, byte 9 the CRC-8 of bytes 0..8; the
// header is not compared.
struct VersionReply {
  // Set when the CRC matches.
  std::optional<uint8_t> firmware;
  // For a rejected reply long enough to hold them: byte 7, byte 9 and the CRC-8 computed
  // over bytes 0..8, which the console shows before the rejection.
  struct Rejection {
    uint8_t firmwareByte, crcByte, computedCrc;
  };
  std::optional<Rejection> rejection;
};
VersionReply parseVersion(ByteView reply);
// A whole version reply from the sensor at `address`: its length, header, address and CRC-8.
bool isVersionReplyFrom(ByteView reply, uint8_t address);
// Whether `reply` begins as `address`'s answer to a status poll (lead, address, command):
// all a read sized for a shorter reply sees of one.
bool isStatusReplyHeadFrom(ByteView reply, uint8_t address);

// Flags byte: reading range, data generation, frequency output.
inline constexpr uint8_t kRangeBit = 0x80;       // set: 1..4095, clear: 1..1023
inline constexpr uint8_t kGenerationBit = 0x10;  // data-generation mode
inline constexpr uint8_t kFrequencyBit = 0x04;   // frequency output

struct FlagSettings {
  bool varD = false;
  bool varG = false;
  bool varFrequency = false;
  bool operator==(const FlagSettings&) const = default;
};

struct FlagsEntry {
  uint8_t byte;
  FlagSettings settings;
};

// Generation and frequency output exclude each other: these six are the only values.
inline constexpr FlagsEntry kFlagsTable[] = {
    {0x00, {false, false, false}}, {0x80, {true, false, false}}, {0x10, {false, true, false}},
    {0x90, {true, true, false}},   {0x04, {false, false, true}}, {0x84, {true, false, true}},
};

// The settings of a flags byte in the table; empty for any other byte.
std::optional<FlagSettings> decodeFlags(uint8_t byte);
// The byte for a set of settings; the caller has already let frequency win over generation.
uint8_t encodeFlags(const FlagSettings& settings);

// In frequency mode the sensor reports its level this much higher than the reading.
inline constexpr long long kFrequencyLevelOffset = 300;

// Mode byte: thermal compensation in the high nibble, filter level in the low one.
struct ThermalEntry {
  uint8_t nibble;
  bool varT;
};
inline constexpr ThermalEntry kThermalTable[] = {{0x0, true}, {0x8, false}};

struct FilterEntry {
  uint8_t nibble;
  std::string_view varS;
};
inline constexpr FilterEntry kFilterTable[] = {
    {0xF, kFilterTexts[0]}, {0xA, kFilterTexts[1]}, {0x5, kFilterTexts[2]}, {0x0, kFilterTexts[3]}};

// Each nibble on its own: empty when that nibble has a value outside its table.
std::optional<bool> thermalOf(uint8_t mode);
std::optional<std::string_view> filterOf(uint8_t mode);
// The mode byte for the form's values; empty for a filter text outside the table.
std::optional<uint8_t> encodeMode(bool varT, std::string_view varS);

}  // namespace tavrin::addressed
