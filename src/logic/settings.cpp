// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/settings.h"

#include <algorithm>
#include <string>

#include "protocol/link_defaults.h"
#include "protocol/sensor_family.h"
#include "protocol/settings_checks.h"
#include "protocol/text.h"

namespace tavrin {

void applyOutputType(FormAccess& form, std::string_view chosen) {
  const bool frequency = chosen == kTypeFrequency;
  const RangeCaptions& captions = frequency ? kFrequencyRangeCaptions : kCurrentRangeCaptions;
  form.set(Field::varMaxD, form.get(frequency ? Field::varMaxI : Field::varMaxA));
  form.set(Field::varMinD, form.get(frequency ? Field::varMinI : Field::varMinA));
  form.set(Field::textMaxD, std::string(captions.max));
  form.set(Field::textMinD, std::string(captions.min));
}

std::optional<std::string> applyAndCheck(SensorKind kind, const std::vector<Assignment>& assignments,
                                         FormAccess& form) {
  const SensorFamily* family = familyOf(kind);
  if (!family) return std::string("no sensor kind recognised");
  for (const auto& [field, value] : assignments) {
    const auto& keys = family->settings;
    const auto key = std::find_if(keys.begin(), keys.end(), [f = field](const SettingKey& k) { return k.field == f; });
    const std::string name(fieldName(field));
    if (key == keys.end()) return name + " is not a setting of " + family->name + " sensors";
    if (auto problem = settingValueProblem(key->check, value)) return name + "=" + echoed(value) + " refused: needs " + *problem;
  }
  // Choosing an output type shows its stored range; a range given with it then replaces that.
  for (const auto& [field, value] : assignments)
    if (field == Field::varTypeA) applyOutputType(form, value);
  for (const auto& [field, value] : assignments) form.set(field, value);
  return family->checkTogether(form, [&assignments](Field f) {
    return std::any_of(assignments.begin(), assignments.end(), [f](const Assignment& a) { return a.first == f; });
  });
}

namespace {

bool flagOf(const FormAccess& form, Field f) { return form.get(f) == "1"; }

// The table's own text for `text`, when it is one of them.
template <class Texts>
std::optional<std::string_view> knownText(const Texts& texts, const std::string& text) {
  const auto it = std::find(texts.begin(), texts.end(), text);
  return it == texts.end() ? std::nullopt : std::optional<std::string_view>(*it);
}

std::optional<SensorSettings> addressedToWrite(const FormAccess& form, std::string* refused) {
  addressed::Settings w;
  w.address = settingsAddress(form.get(Field::valueIP)).value_or(0);
  w.flags = addressed::FlagSettings{flagOf(form, Field::varD), flagOf(form, Field::varG), flagOf(form, Field::varFrequency)};
  w.thermal = flagOf(form, Field::varT);
  const std::string filter = form.get(Field::varS);
  w.filter = knownText(kFilterTexts, filter);
  // The filter chooser offers only the four levels; anything else is not guessed at.
  if (!w.filter) {
    if (refused) *refused = "Неизвестный уровень фильтрации: " + filter + ", параметры не отправлены";
    return std::nullopt;
  }
  return w;
}

paged::DigitalSettings digitalToWrite(const FormAccess& form) {
  paged::DigitalSettings w;
  w.address = settingsAddress(form.get(Field::valueIP));
  if (const auto r = digitalReadingRange(form.get(Field::varMinD), form.get(Field::varMaxD))) {
    w.minReading = static_cast<uint16_t>(r->min);
    w.maxReading = static_cast<uint16_t>(r->max);
  }
  w.generation = knownText(kGenerationTexts, form.get(Field::varAutoGenType));
  w.generationInterval = generationInterval(form.get(Field::varAutoGenint));
  w.filter = knownText(kFilterTexts, form.get(Field::varS));
  const auto rate = digitsValue(form.get(Field::VarComSpeed));
  if (rate && *rate <= kBaudRates.front()) w.baudRate = static_cast<int>(*rate);
  return w;
}

paged::AnalogSettings analogToWrite(const FormAccess& form) {
  paged::AnalogSettings w;
  const std::string type = form.get(Field::varTypeA);
  const std::string min = form.get(Field::varMinD), max = form.get(Field::varMaxD);
  // The range fields hold the limits of the output type chosen.
  if (type == kTypeAnalog) {
    w.output = paged::OutputType{paged::kOutputAnalog, -1};
    if (const auto r = analogOutputRange(min, max, false)) {
      w.currentMin = paged::maToSteps(r->min);
      w.currentMax = paged::maToSteps(r->max);
    }
  } else if (type == kTypeFrequency) {
    w.output = paged::OutputType{paged::kOutputFrequency, flagOf(form, Field::varRez) ? 1 : 0};
    if (const auto r = analogOutputRange(min, max, true)) {
      w.frequencyMin = static_cast<uint16_t>(r->min);
      w.frequencyMax = static_cast<uint16_t>(r->max);
    }
  }
  w.filter = knownText(kFilterTexts, form.get(Field::varS));
  return w;
}

}  // namespace

std::optional<SensorSettings> settingsToWrite(SensorKind kind, const FormAccess& form, std::string* refused) {
  switch (kind) {
    case SensorKind::Addressed: return addressedToWrite(form, refused);
    case SensorKind::PagedDigital: return digitalToWrite(form);
    case SensorKind::PagedAnalog: return analogToWrite(form);
    case SensorKind::NONE: break;
  }
  return std::nullopt;
}

std::optional<SensorSettings> settingsAsked(SensorKind kind, const SensorSettings& reported,
                                            const std::vector<Assignment>& asked, std::string* problem) {
  // The checks, which work on the form's values, see the settings tab as the sensor filled it
  // with the asked values typed in.
  FormOverlay draft;
  fillForm(reported, draft);
  if (auto why = applyAndCheck(kind, asked, draft)) {
    *problem = std::move(*why);
    return std::nullopt;
  }
  return settingsToWrite(kind, draft);
}

std::string FormOverlay::get(Field f) const {
  const auto i = static_cast<std::size_t>(f);
  if (changed_[i]) return values_[i];
  return base_ ? base_->get(f) : std::string(kFieldInfo[i].initial);
}

void FormOverlay::set(Field f, const std::string& value) {
  const auto i = static_cast<std::size_t>(f);
  changed_[i] = true;
  values_[i] = value;
}

}  // namespace tavrin
