// SPDX-License-Identifier: GPL-3.0-or-later
// What the paged sensors report of their settings in page 2, as values, and how the
// settings tab shows them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "protocol/codec.h"
#include "protocol/form_fields.h"
#include "protocol/paged/pages.h"

namespace tavrin::paged {

struct DigitalSettings {
  // The address the last data record came from; page 2's own is not shown.
  std::optional<uint8_t> address;
  uint16_t maxReading = 0;
  uint16_t minReading = 0;
  // Each empty when its code is outside its table: the form keeps what it showed.
  std::optional<std::string_view> generation;
  uint8_t generationInterval = 0;
  std::optional<std::string_view> filter;
  uint32_t full = 0;
  uint32_t empty = 0;
  uint8_t baudCode = 0;
  std::optional<int> baudRate;  // empty for a code outside the table
};

struct AnalogSettings {
  std::optional<std::string_view> filter;
  uint32_t full = 0;
  uint32_t empty = 0;
  uint16_t frequencyMax = 0;  // Hz
  uint16_t frequencyMin = 0;
  uint16_t currentMax = 0;    // steps of the analog output
  uint16_t currentMin = 0;
  std::optional<OutputType> output;
};

// Empty when page 2 is too short to hold them.
std::optional<DigitalSettings> digitalSettingsOf(ByteView page2, std::optional<uint8_t> address);
std::optional<AnalogSettings> analogSettingsOf(ByteView page2);

// The settings tab's values for them, in the order the form takes them.
void fillForm(const DigitalSettings& settings, FormAccess& form);
void fillForm(const AnalogSettings& settings, FormAccess& form);

}  // namespace tavrin::paged
