// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/addressed/settings.h"

#include <string>

#include "protocol/results.h"

namespace tavrin::addressed {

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

void fillForm(const Settings& s, FormAccess& form) {
  auto setFlag = [&form](Field f, bool on) { form.set(f, on ? "1" : "0"); };
  form.set(Field::valueIP, std::to_string(s.address));
  form.set(Field::valueF, std::to_string(s.full));
  form.set(Field::valueE, std::to_string(s.empty));
  if (s.flags) {
    setFlag(Field::varD, s.flags->varD);
    setFlag(Field::varG, s.flags->varG);
    setFlag(Field::varFrequency, s.flags->varFrequency);
  }
  const bool frequency = form.get(Field::varFrequency) == "1";
  form.set(Field::textlevel, frequency ? "Hz:" : "N:");
  form.set(Field::textN, frequency ? "Hz" : "N");
  if (s.thermal) setFlag(Field::varT, *s.thermal);
  if (s.filter) form.set(Field::varS, std::string(*s.filter));
}

void fillReading(Reading& r, const StatusRecord& record, bool frequency, int readingRange) {
  r.temperature = record.temperature;
  r.level = record.level + (frequency ? kFrequencyLevelOffset : 0);
  r.unit = frequency ? "Hz" : "N";
  r.cnt = record.cnt;
  r.percent = barPercent(static_cast<double>(*r.level), frequency, readingRange);
}

double barPercent(double level, bool frequencyMode, int readingRange) {
  const double x = frequencyMode ? level - kFrequencyLevelOffset : level;
  return readingRange == 1 ? x / 40.95 : x / 10.24;
}

}  // namespace tavrin::addressed
