// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/paged/settings.h"

#include <string>

namespace tavrin::paged {

// Decodes the page 2 bytes of a paged sensor into a settings value, and turns such a value into
// text for the settings tab. The digital and analog kinds take the same path: a decoder checks the
// length and reads fixed offsets, settingValues lists field and text pairs in form order, and
// fillForm sets those pairs, then the labels or captions beside them. A member that came out empty
// yields no pair, so that field is not set.
std::optional<DigitalSettings> digitalSettingsOf(ByteView page2, std::optional<uint8_t> address) {
  // The offsets below are read with no further length check here, so kDigitalF2Needs has to reach
  // past the furthest of them.
  if (page2.size() < kDigitalF2Needs) return std::nullopt;
  DigitalSettings s;
  s.address = address;
  s.maxReading = u16le(page2, kDigital.maxReading);
  s.minReading = u16le(page2, kDigital.minReading);
  s.generation = valueOf(kGenTypeCodes, page2[kDigital.genType]);
  s.generationInterval = page2[kDigital.genInterval];
  s.filter = valueOf(kFilterCodes, page2[kDigital.filter]);
  s.full = u24le(page2, kDigital.full);
  s.empty = u24le(page2, kDigital.empty);
  // The raw code is kept beside the rate because fillForm shows it when the table has no rate for
  // it.
  s.baudCode = page2[kDigital.baudCode];
  s.baudRate = valueOf(kBaudCodes, s.baudCode);
  return s;
}

std::optional<AnalogSettings> analogSettingsOf(ByteView page2) {
  if (page2.size() < kAnalogF2Needs) return std::nullopt;
  AnalogSettings s;
  s.filter = valueOf(kFilterCodes, page2[kAnalog.filter]);
  s.full = u24le(page2, kAnalog.full);
  s.empty = u24le(page2, kAnalog.empty);
  s.frequencyMax = u16le(page2, kAnalog.freqMax);
  s.frequencyMin = u16le(page2, kAnalog.freqMin);
  s.currentMax = u16le(page2, kAnalog.analogMax);
  s.currentMin = u16le(page2, kAnalog.analogMin);
  s.output = valueOf(kOutputTypes, page2[kAnalog.outputType]);
  return s;
}

std::vector<FieldValue> settingValues(const DigitalSettings& s) {
  std::vector<FieldValue> v;
  // These tests ask whether a value is present, not whether it is nonzero: a minReading of 0 is
  // still listed, as "0".
  if (s.address) v.emplace_back(Field::valueIP, std::to_string(*s.address));
  if (s.maxReading) v.emplace_back(Field::varMaxD, std::to_string(*s.maxReading));
  if (s.minReading) v.emplace_back(Field::varMinD, std::to_string(*s.minReading));
  if (s.generation) v.emplace_back(Field::varAutoGenType, std::string(*s.generation));
  v.emplace_back(Field::varAutoGenint, std::to_string(s.generationInterval));
  if (s.filter) v.emplace_back(Field::varS, std::string(*s.filter));
  v.emplace_back(Field::valueF, std::to_string(s.full));
  v.emplace_back(Field::valueE, std::to_string(s.empty));
  if (s.baudRate) v.emplace_back(Field::VarComSpeed, std::to_string(*s.baudRate));
  return v;
}

void fillForm(const DigitalSettings& s, FormAccess& form) {
  for (const auto& [field, value] : settingValues(s)) form.set(field, value);
  // No rate to show: the form keeps its speed and the label names the code.
  form.set(Field::textComSpeed, s.baudRate ? std::to_string(*s.baudRate) : "?" + std::to_string(s.baudCode));
}

std::vector<FieldValue> settingValues(const AnalogSettings& s) {
  std::vector<FieldValue> v;
  if (s.filter) v.emplace_back(Field::varS, std::string(*s.filter));
  v.emplace_back(Field::valueF, std::to_string(s.full));
  v.emplace_back(Field::valueE, std::to_string(s.empty));
  // Both helpers pass an empty value through as empty, and `add` then drops it, so each limit is
  // left out on its own.
  const auto hz = [](std::optional<uint16_t> x) { return x ? std::optional(std::to_string(*x)) : std::nullopt; };
  const auto ma = [](std::optional<uint16_t> x) { return x ? std::optional(stepsToMaText(*x)) : std::nullopt; };
  const auto add = [&v](Field f, const std::optional<std::string>& text) {
    if (text) v.emplace_back(f, *text);
  };
  add(Field::varMaxI, hz(s.frequencyMax));
  add(Field::varMinI, hz(s.frequencyMin));
  add(Field::varMaxA, ma(s.currentMax));
  add(Field::varMinA, ma(s.currentMin));
  // Without an output type there is no telling which pair is the reading range, so the list ends
  // with the filter, the calibration points and the frequency and current limits.
  if (!s.output) return v;
  v.emplace_back(Field::varTypeA, std::string(s.output->text));
  // The reading range shows the limits of the output type.
  if (s.output->text == kOutputFrequency) {
    // The same limits go out a second time under the reading range: a frequencyMax of 2000 gives
    // "2000" for both varMaxI and varMaxD.
    add(Field::varMaxD, hz(s.frequencyMax));
    add(Field::varMinD, hz(s.frequencyMin));
    v.emplace_back(Field::varRez, s.output->rez == 1 ? "1" : "0");
  } else {
    add(Field::varMaxD, ma(s.currentMax));
    add(Field::varMinD, ma(s.currentMin));
  }
  return v;
}

void fillForm(const AnalogSettings& s, FormAccess& form) {
  for (const auto& [field, value] : settingValues(s)) form.set(field, value);
  // With no output type the captions stay as they were, in step with settingValues, which then
  // lists no reading range.
  if (!s.output) return;
  const RangeCaptions& captions = s.output->text == kOutputFrequency ? kFrequencyRangeCaptions : kCurrentRangeCaptions;
  form.set(Field::textMaxD, std::string(captions.max));
  form.set(Field::textMinD, std::string(captions.min));
}

}  // namespace tavrin::paged
