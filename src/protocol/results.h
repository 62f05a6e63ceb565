// SPDX-License-Identifier: GPL-3.0-or-later
// What the sensor operations hand back with their outcome: a poll's reading, the sensor's
// settings, what a write or a calibration confirmed. Whoever presents them (the window,
// tavrin-cli) decides how they look.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "protocol/addressed/settings.h"
#include "protocol/outcome.h"
#include "protocol/paged/settings.h"

namespace tavrin {

// The settings of whichever kind reported them.
using SensorSettings = std::variant<addressed::Settings, paged::DigitalSettings, paged::AnalogSettings>;

// The settings tab's values for them (the form's refill).
void fillForm(const SensorSettings& settings, FormAccess& form);
// The settings values they give, without captions; a value they do not report is left out.
std::vector<FieldValue> settingValues(const SensorSettings& settings);
// The text they give `f`; empty when they do not report it.
std::optional<std::string> settingValue(const SensorSettings& settings, Field f);
// The filter level they report, when their code is in its table.
std::optional<std::string_view> filterOf(const SensorSettings& settings);

// What the stabilisation detector made of a reading's CNT.
enum class Settling {
  Unchanged,
  Jumped,   // CNT moved by 100 or more: the reading is settling again
  Settled,  // enough small changes in a row: the reading counts as stable
};

// One accepted poll.
struct Reading {
  // The level as the readout shows it, in `unit`: "N" or "Hz" (Addressed, by its output),
  // "N" (PagedDigital), "%" (PagedAnalog, only once both calibration points are set).
  std::optional<long long> level;
  std::string unit;
  std::optional<long long> temperature;  // not reported by PagedAnalog
  uint32_t cnt = 0;                      // what the stabilisation detector counts
  bool hasCnt = true;                    // false: the sensor reports no CNT (0xFFFFFF)
  std::optional<double> percent;         // the level bar's percentage
  // The sensor's settings, when this poll was asked to refill the form.
  std::optional<SensorSettings> settings;
  // The poll got through after the line failed within it (PagedAnalog).
  bool recoveredLine = false;
  // Set by the link: the stabilisation detector's verdict, and whether the reading counts
  // as stable now.
  Settling settling = Settling::Unchanged;
  bool stable = false;
};

struct PollResult {
  PollResult(Outcome o = Outcome::Done, std::optional<Reading> r = std::nullopt) : outcome(o), reading(std::move(r)) {}
  Outcome outcome;
  std::optional<Reading> reading;  // empty unless a reply was accepted
};

// A settings write or a calibration.
struct WriteResult {
  WriteResult(Outcome o = Outcome::Done, std::optional<uint32_t> p = std::nullopt) : outcome(o), point(p) {}
  Outcome outcome;
  // The calibration point the program wrote (a typed value, or the CNT it read); empty
  // where the sensor takes the point itself.
  std::optional<uint32_t> point;
  // The settings the sensor kept, for a write it did not answer: the form shows them again.
  std::optional<SensorSettings> kept;
  // The settings the sensor holds after a write it confirmed: what it took.
  std::optional<SensorSettings> held;
};

// The calibration points as the sensor holds them after a calibration.
struct PointsResult {
  PointsResult(Outcome o = Outcome::Done, std::optional<uint32_t> f = std::nullopt, std::optional<uint32_t> e = std::nullopt)
      : outcome(o), full(f), empty(e) {}
  Outcome outcome;
  std::optional<uint32_t> full;
  std::optional<uint32_t> empty;
};

// Steps of a write the window shows while the operation goes on (its pauses are the
// sensor's), with what a step carries for the form.
enum class Step {
  CalibrationStarted,    // a calibration from the current level begins
  Written,               // the sensor took the write
  WriteRefused,          // the sensor answered with other values than were sent
  WriteFailed,           // the write did not complete or was not confirmed
  Settled,               // the sensor's settle after a write is over
  AddressRefused,        // the typed address cannot be sent; detail: the address kept
  AddressChanged,        // the sensor answers at its new address
  GenerationOff,         // frequency output wins: data generation is switched off
  SpeedAsked,            // the port speed written into the sensor; detail: the speed
};

}  // namespace tavrin
