// SPDX-License-Identifier: GPL-3.0-or-later
// What the paged sensors report of their settings in page 2, as values, and how the
// settings tab shows them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "protocol/codec.h"
#include "protocol/form_fields.h"
#include "protocol/paged/pages.h"

namespace tavrin::paged {

// What page 2 reports, and what a settings write sends into page 3: a member left empty
// there keeps what the sensor holds (the calibration points and the code are not written).
struct DigitalSettings {
  // The address the last data record came from; page 2's own is not shown.
  std::optional<uint8_t> address;
  // Reported always; written as a pair.
  std::optional<uint16_t> maxReading;
  std::optional<uint16_t> minReading;
  // Each empty when its code is outside its table: the form keeps what it showed.
  std::optional<std::string_view> generation;
  uint8_t generationInterval = 0;
  std::optional<std::string_view> filter;
  uint32_t full = 0;
  uint32_t empty = 0;
  uint8_t baudCode = 0;
  // Empty for a code outside the table. A write sends a rate that has a code.
  std::optional<int> baudRate;
  bool operator==(const DigitalSettings&) const = default;
};

// What page 2 reports, and what a settings write sends into page 3, as for DigitalSettings:
// a write sends the range pair of its output type only.
struct AnalogSettings {
  std::optional<std::string_view> filter;
  uint32_t full = 0;
  uint32_t empty = 0;
  std::optional<uint16_t> frequencyMax;  // Hz
  std::optional<uint16_t> frequencyMin;
  std::optional<uint16_t> currentMax;    // steps of the analog output
  std::optional<uint16_t> currentMin;
  std::optional<OutputType> output;
  bool operator==(const AnalogSettings&) const = default;
};

// Empty when page 2 is too short to hold them.
std::optional<DigitalSettings> digitalSettingsOf(ByteView page2, std::optional<uint8_t> address);
std::optional<AnalogSettings> analogSettingsOf(ByteView page2);

// The settings tab's values they give, in the order the form takes them; a value they do not
// report is left out.
std::vector<FieldValue> settingValues(const DigitalSettings& settings);
std::vector<FieldValue> settingValues(const AnalogSettings& settings);
// Those values on the form, with the captions and labels that go with them.
void fillForm(const DigitalSettings& settings, FormAccess& form);
void fillForm(const AnalogSettings& settings, FormAccess& form);

}  // namespace tavrin::paged
