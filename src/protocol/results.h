// SPDX-License-Identifier: GPL-3.0-or-later
// What the sensor operations hand back with their outcome: a poll's reading, the sensor's
// settings, what a write or a calibration confirmed. Whoever presents them (the window,
// tavrin-cli) decides how they look.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "protocol/form_fields.h"
#include "protocol/outcome.h"

namespace tavrin {

// The settings of whichever kind reported them. Each family has a value type of its own
// (with `full`, `empty`, `filter` and a `fillForm(settings, form)` beside it); the layers
// above ask only what every family answers, so a new family needs no change here.
class SensorSettings {
 public:
  template <class S>
    requires(!std::is_same_v<std::remove_cvref_t<S>, SensorSettings> &&
             requires(const S& s) { s.full, s.empty, s.filter; })
  SensorSettings(S settings) : held_(std::make_shared<const Held<std::remove_cvref_t<S>>>(std::move(settings))) {}

  // The settings tab's values for them (the form's refill).
  void fill(FormAccess& form) const { held_->fill(form); }
  // The filter level they report, when their code is in its table.
  std::optional<std::string_view> filter() const { return held_->filter(); }
  // The calibration points they report.
  uint32_t full() const { return held_->full(); }
  uint32_t empty() const { return held_->empty(); }
  // The settings values they give, without captions; a value they do not report is left out.
  std::vector<FieldValue> values() const { return held_->values(); }
  // The family's own value, when they are of that family; null otherwise.
  // Equal when of one family with equal values.
  bool operator==(const SensorSettings& other) const { return held_->equals(*other.held_); }
  template <class S>
  const S* as() const {
    const auto* held = dynamic_cast<const Held<S>*>(held_.get());
    return held ? &held->value : nullptr;
  }

 private:
  struct Base {
    virtual ~Base() = default;
    virtual void fill(FormAccess& form) const = 0;
    virtual std::optional<std::string_view> filter() const = 0;
    virtual uint32_t full() const = 0;
    virtual uint32_t empty() const = 0;
    virtual std::vector<FieldValue> values() const = 0;
    virtual bool equals(const Base& other) const = 0;
  };
  template <class S>
  struct Held final : Base {
    explicit Held(S v) : value(std::move(v)) {}
    void fill(FormAccess& form) const override { fillForm(value, form); }
    std::optional<std::string_view> filter() const override { return value.filter; }
    uint32_t full() const override { return value.full; }
    uint32_t empty() const override { return value.empty; }
    std::vector<FieldValue> values() const override { return settingValues(value); }
    bool equals(const Base& other) const override {
      const auto* same = dynamic_cast<const Held*>(&other);
      return same && same->value == value;
    }
    S value;
  };
  // Shared, never changed: a reading is copied from the link thread to the window.
  std::shared_ptr<const Base> held_;
};

// The settings tab's values for them (the form's refill).
inline void fillForm(const SensorSettings& settings, FormAccess& form) { settings.fill(form); }
// The settings values they give, without captions; a value they do not report is left out.
inline std::vector<FieldValue> settingValues(const SensorSettings& settings) { return settings.values(); }
// The text they give `f`; empty when they do not report it.
inline std::optional<std::string> settingValue(const SensorSettings& settings, Field f) {
  for (auto& [field, value] : settings.values())
    if (field == f) return value;
  return std::nullopt;
}
// The filter level they report, when their code is in its table.
inline std::optional<std::string_view> filterOf(const SensorSettings& settings) { return settings.filter(); }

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
