// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/addressed/settings.h"

#include <string>

#include "protocol/results.h"

namespace tavrin::addressed {

// Carries a status record's settings to the form and its measurements to a reading. A byte or
// nibble that cannot be decoded stays empty here, settingValues then leaves it out, and fillForm
// so never overwrites that form field. The address is the caller's, not the record's. fillReading
// adds the frequency offset to the level and barPercent takes it off again, so both need the same
// mode.
Settings settingsOf(const StatusRecord& record, uint64_t address) {
  Settings s;
  s.address = address;
  s.full = record.full;
  s.empty = record.empty;
  s.flags = decodeFlags(record.flags);
  s.thermal = thermalOf(record.mode);
  s.filter = filterOf(record.mode);
  return s;
}

std::vector<FieldValue> settingValues(const Settings& s) {
  const auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
  std::vector<FieldValue> v{{Field::valueIP, std::to_string(s.address)},
                            {Field::valueF, std::to_string(s.full)},
                            {Field::valueE, std::to_string(s.empty)}};
  if (s.flags) {
    v.emplace_back(Field::varD, flag(s.flags->varD));
    v.emplace_back(Field::varG, flag(s.flags->varG));
    v.emplace_back(Field::varFrequency, flag(s.flags->varFrequency));
  }
  if (s.thermal) v.emplace_back(Field::varT, flag(*s.thermal));
  if (s.filter) v.emplace_back(Field::varS, std::string(*s.filter));
  return v;
}

void fillForm(const Settings& s, FormAccess& form) {
  // The values go in first, because the captions below follow the frequency flag the form holds
  // afterwards.
  for (const auto& [field, value] : settingValues(s)) form.set(field, value);
  // Flags outside their table leave the output the form showed.
  const bool frequency = form.flag(Field::varFrequency);
  form.set(Field::textlevel, frequency ? "Hz:" : "N:");
  form.set(Field::textN, frequency ? "Hz" : "N");
}

void fillReading(Reading& r, const StatusRecord& record, bool frequency, int readingRange) {
  r.temperature = record.temperature;
  r.level = record.level + (frequency ? kFrequencyLevelOffset : 0);
  r.unit = frequency ? "Hz" : "N";
  r.cnt = record.cnt;
  r.percent = barPercent(static_cast<double>(*r.level), frequency, readingRange);
}

double barPercent(double level, bool frequencyMode, int readingRange) {
  // A reported 1300 in frequency mode is a reading of 1000: about 97.7 percent in the 1..1023
  // range, 24.4 in 1..4095.
  const double x = frequencyMode ? level - kFrequencyLevelOffset : level;
  return readingRange == 1 ? x / 40.95 : x / 10.24;
}

}  // namespace tavrin::addressed
