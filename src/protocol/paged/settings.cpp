// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/paged/settings.h"

#include <string>

namespace tavrin::paged {

std::optional<DigitalSettings> digitalSettingsOf(ByteView page2, std::optional<uint8_t> address) {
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

void fillForm(const DigitalSettings& s, FormAccess& form) {
  if (s.address) form.set(Field::valueIP, std::to_string(*s.address));
  form.set(Field::varMaxD, std::to_string(s.maxReading));
  form.set(Field::varMinD, std::to_string(s.minReading));
  if (s.generation) form.set(Field::varAutoGenType, std::string(*s.generation));
  form.set(Field::varAutoGenint, std::to_string(s.generationInterval));
  if (s.filter) form.set(Field::varS, std::string(*s.filter));
  form.set(Field::valueF, std::to_string(s.full));
  form.set(Field::valueE, std::to_string(s.empty));
  if (s.baudRate) {
    form.set(Field::VarComSpeed, std::to_string(*s.baudRate));
    form.set(Field::textComSpeed, std::to_string(*s.baudRate));
  } else {
    // No rate to show: the form keeps its speed and the label names the code.
    form.set(Field::textComSpeed, "?" + std::to_string(s.baudCode));
  }
}

void fillForm(const AnalogSettings& s, FormAccess& form) {
  if (s.filter) form.set(Field::varS, std::string(*s.filter));
  form.set(Field::valueF, std::to_string(s.full));
  form.set(Field::valueE, std::to_string(s.empty));

  const std::string hzMax = std::to_string(s.frequencyMax);
  const std::string hzMin = std::to_string(s.frequencyMin);
  const std::string maMax = stepsToMaText(s.currentMax);
  const std::string maMin = stepsToMaText(s.currentMin);
  form.set(Field::varMaxI, hzMax);
  form.set(Field::varMinI, hzMin);
  form.set(Field::varMaxA, maMax);
  form.set(Field::varMinA, maMin);

  if (!s.output) return;
  form.set(Field::varTypeA, std::string(s.output->text));
  if (s.output->text == kOutputFrequency) {
    form.set(Field::varMaxD, hzMax);
    form.set(Field::varMinD, hzMin);
    form.set(Field::varRez, s.output->rez == 1 ? "1" : "0");
    form.set(Field::textMaxD, std::string(kFrequencyRangeCaptions.max));
    form.set(Field::textMinD, std::string(kFrequencyRangeCaptions.min));
  } else {
    form.set(Field::varMaxD, maMax);
    form.set(Field::varMinD, maMin);
    form.set(Field::textMaxD, std::string(kCurrentRangeCaptions.max));
    form.set(Field::textMinD, std::string(kCurrentRangeCaptions.min));
  }
}

}  // namespace tavrin::paged
