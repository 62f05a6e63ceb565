// SPDX-License-Identifier: GPL-3.0-or-later
// The body of the three driver fuzz targets: a run of operations, chosen by the input, on one
// driver against a checked session, with requests as any caller might build them.
#pragma once

#include <memory>

#include "protocol/addressed/settings.h"
#include "protocol/paged/settings.h"
#include "checked_session.h"
#include "protocol/driver.h"

namespace tavrin::fuzz {

template <class T>
std::optional<T> maybe(FuzzedDataProvider& d, T value) {
  return d.ConsumeBool() ? std::optional<T>(value) : std::nullopt;
}

// One of a table's texts, or none.
template <class Texts>
std::optional<std::string_view> anyOf(FuzzedDataProvider& d, const Texts& texts) {
  return maybe<std::string_view>(d, texts[d.ConsumeIntegralInRange<std::size_t>(0, texts.size() - 1)]);
}

// Values in and out of every range, members left empty, and now and then another family's.
inline SensorSettings fuzzedSettings(FuzzedDataProvider& d, SensorKind kind) {
  switch (d.ConsumeIntegralInRange<int>(0, 5) == 0 ? d.ConsumeIntegralInRange<int>(0, 2) : int(kind) - 1) {
    case 0: {
      addressed::Settings s;
      s.address = d.ConsumeBool() ? d.ConsumeIntegralInRange<uint64_t>(0, 256) : d.ConsumeIntegral<uint64_t>();
      s.flags = maybe(d, addressed::FlagSettings{d.ConsumeBool(), d.ConsumeBool(), d.ConsumeBool()});
      s.thermal = maybe(d, d.ConsumeBool());
      s.filter = anyOf(d, kFilterTexts);
      return s;
    }
    case 1: {
      paged::DigitalSettings s;
      s.address = maybe(d, d.ConsumeIntegral<uint8_t>());
      s.minReading = maybe(d, d.ConsumeIntegral<uint16_t>());
      s.maxReading = maybe(d, d.ConsumeIntegral<uint16_t>());
      s.generation = anyOf(d, kGenerationTexts);
      s.generationInterval = d.ConsumeIntegral<uint8_t>();
      s.filter = anyOf(d, kFilterTexts);
      s.baudRate = maybe(d, d.ConsumeBool() ? paged::kBaudCodes[d.ConsumeIntegralInRange<std::size_t>(0, 4)].value
                                            : d.ConsumeIntegral<int>());
      return s;
    }
    default: {
      paged::AnalogSettings s;
      s.filter = anyOf(d, kFilterTexts);
      s.frequencyMin = maybe(d, d.ConsumeIntegral<uint16_t>());
      s.frequencyMax = maybe(d, d.ConsumeIntegral<uint16_t>());
      s.currentMin = maybe(d, d.ConsumeIntegral<uint16_t>());
      s.currentMax = maybe(d, d.ConsumeIntegral<uint16_t>());
      s.output = maybe(d, paged::OutputType{d.ConsumeBool() ? paged::kOutputAnalog : paged::kOutputFrequency,
                                            d.ConsumeIntegralInRange<int>(-1, 2)});
      return s;
    }
  }
}

// What a settings write sends: the settings the sensor reported, as a window or tavrin-cli
// starts from, or anything at all.
inline SensorSettings settingsToSend(FuzzedDataProvider& d, const CheckedSession& s, SensorKind kind) {
  if (s.reported && d.ConsumeBool()) return *s.reported;
  return fuzzedSettings(d, kind);
}

inline long long anyPoint(FuzzedDataProvider& d) {
  return d.ConsumeBool() ? d.ConsumeIntegralInRange<long long>(-2, 0x1000001) : d.ConsumeIntegral<long long>();
}

inline int runDriver(SensorKind kind, const uint8_t* data, std::size_t size) {
  FuzzedDataProvider d(data, size);
  CheckedSession s(d, kind == SensorKind::Addressed ? CheckedSession::Kind::Addressed : CheckedSession::Kind::Paged);
  if (kind == SensorKind::PagedAnalog) s.page3Kind_ = CheckedSession::Page3::Analog;
  const std::unique_ptr<SensorDriver> driver = makeDriver(kind, s);
  for (int step = 0; step < 8 && d.remaining_bytes() > 0; ++step) {
    s.beginOperation();
    switch (d.ConsumeIntegralInRange<int>(0, 6)) {
      case 0: s.endedBy(driver->status()); break;
      case 1: s.endedBy(driver->F2(settingsToSend(d, s, kind))); break;
      case 2: s.endedBy(driver->FullCurrent()); break;
      case 3: s.endedBy(driver->EmptyCurrent()); break;
      case 4: s.endedBy(driver->Fullforced(anyPoint(d))); break;
      case 5: s.endedBy(driver->Emptyforced(anyPoint(d))); break;
      case 6: s.setFormFilled(false); break;
    }
  }
  return 0;
}

}  // namespace tavrin::fuzz
