// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/addressed/status_reading.h"

#include "protocol/addressed/records.h"
#include "protocol/results.h"

namespace tavrin::addressed {

// Turns a raw status reply into a reading: the CRC is checked first, then the record is parsed and
// its own flags choose the output and range that fillReading applies.
ReadingMode readingModeOf(const Settings& reported, ReadingMode otherwise) {
  if (!reported.flags) return otherwise;
  return {reported.flags->varFrequency, reported.flags->varD ? 1 : 0};
}

std::optional<Reading> statusReading(ByteView reply, uint8_t address, uint8_t firmware) {
  const std::size_t crcPos = statusCrcPosition(firmware);
  if (reply.size() <= crcPos || !crc8At(reply, crcPos)) return std::nullopt;
  const auto record = parseStatusRecord(reply);
  if (!record) return std::nullopt;
  const Settings settings = settingsOf(*record, address);
  // Flags outside the table fall back to the defaults: no frequency offset, and range 1 (1..4095).
  const ReadingMode mode = readingModeOf(settings, {});
  Reading r;
  fillReading(r, *record, mode.frequency, mode.readingRange);
  r.settings = settings;
  return r;
}

}  // namespace tavrin::addressed
