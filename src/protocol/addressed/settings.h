// SPDX-License-Identifier: GPL-3.0-or-later
// What an Addressed sensor reports of its settings in a status record, as a value, and how
// the settings tab shows it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "protocol/addressed/records.h"
#include "protocol/form_fields.h"

namespace tavrin {
struct Reading;
}

namespace tavrin::addressed {

// Also what a settings write sends: the address to answer at (0, which no sensor has, when
// none can be sent), the flags, thermal compensation and filter; the points are not written.
struct Settings {
  // The address the program talks to, not the one the record carries.
  uint64_t address = 0;
  uint32_t full = 0;
  uint32_t empty = 0;
  // Each empty when its byte or nibble holds a value outside its table: the form keeps
  // what it showed.
  std::optional<FlagSettings> flags;
  std::optional<bool> thermal;
  std::optional<std::string_view> filter;
  bool operator==(const Settings&) const = default;
};

Settings settingsOf(const StatusRecord& record, uint64_t address);

// The settings tab's values they give, in the order the form takes them; a value they do not
// report is left out.
std::vector<FieldValue> settingValues(const Settings& settings);
// Those values on the form, with the readout's unit captions.
void fillForm(const Settings& settings, FormAccess& form);

// The reading a status record gives, with the output (`frequency`: the level carries +300)
// and reading range the sensor is known to have: temperature, level and its unit, CNT, the
// bar's percentage. The same for a connected sensor's poll and a bus scan's.
void fillReading(Reading& reading, const StatusRecord& record, bool frequency, int readingRange);

// Percentage the level bar shows for a reported level: frequency mode carries +300, and the
// reading range (1: 1..4095, 0: 1..1023) scales it. Neither rounded nor limited.
double barPercent(double level, bool frequencyMode, int readingRange);

}  // namespace tavrin::addressed
