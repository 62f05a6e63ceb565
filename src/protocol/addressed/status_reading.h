// SPDX-License-Identifier: GPL-3.0-or-later
// How an Addressed status record reads: the same for a connected sensor's poll and for a bus
// scan's, which has no form to ask what the sensor's output and range are.
#pragma once

#include <cstdint>
#include <optional>

#include "protocol/addressed/settings.h"
#include "protocol/codec.h"

namespace tavrin::addressed {

// What a record is read with: the output (frequency: the level carries +300) and the reading
// range (1: 1..4095, 0: 1..1023).
struct ReadingMode {
  bool frequency = false;
  int readingRange = 1;
};

// The mode the reported settings give; `otherwise` where their flags byte is outside the table.
ReadingMode readingModeOf(const Settings& reported, ReadingMode otherwise);

// A whole status reply read on its own: its CRC-8 where the firmware puts it, the mode its own
// flags give, and the settings it reports. Empty for a reply too short or damaged.
std::optional<Reading> statusReading(ByteView reply, uint8_t address, uint8_t firmware);

}  // namespace tavrin::addressed
