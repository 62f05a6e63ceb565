// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/settings.h"

#include <algorithm>
#include <string>

#include "protocol/link_defaults.h"
#include "protocol/sensor_family.h"
#include "protocol/settings_checks.h"
#include "protocol/text.h"

namespace tavrin {

namespace {

// The range fields take the stored range of the output chosen, the captions its limits: on
// the form, or on texts a write is built from.
template <class Texts>
void showRangeOfOutput(Texts& form, std::string_view chosen) {
  const bool frequency = chosen == kTypeFrequency;
  const RangeCaptions& captions = frequency ? kFrequencyRangeCaptions : kCurrentRangeCaptions;
  form.set(Field::varMaxD, std::string(form.get(frequency ? Field::varMaxI : Field::varMaxA)));
  form.set(Field::varMinD, std::string(form.get(frequency ? Field::varMinI : Field::varMinA)));
  form.set(Field::textMaxD, std::string(captions.max));
  form.set(Field::textMinD, std::string(captions.min));
}

}  // namespace

void applyOutputType(FormAccess& form, std::string_view chosen) { showRangeOfOutput(form, chosen); }

std::optional<std::string> applyAndCheck(SensorKind kind, const std::vector<Assignment>& assignments,
                                         SettingTexts& form) {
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
    if (field == Field::varTypeA) showRangeOfOutput(form, value);
  for (const auto& [field, value] : assignments) form.set(field, value);
  return family->checkTogether(form, [&assignments](Field f) {
    return std::any_of(assignments.begin(), assignments.end(), [f](const Assignment& a) { return a.first == f; });
  });
}

std::optional<SensorSettings> settingsToWrite(SensorKind kind, const SettingTexts& form, std::string* refused) {
  const SensorFamily* family = familyOf(kind);
  if (!family || !family->settingsToWrite) return std::nullopt;
  return family->settingsToWrite(form, refused);
}

std::optional<SensorSettings> settingsAsked(SensorKind kind, const SensorSettings& reported,
                                            const std::vector<Assignment>& asked, std::string* problem) {
  // The checks, which work on the settings' texts, see them as the sensor reported them with
  // the asked values typed in.
  SettingTexts draft;
  for (const auto& [field, value] : reported.values()) draft.set(field, value);
  if (auto why = applyAndCheck(kind, asked, draft)) {
    *problem = std::move(*why);
    return std::nullopt;
  }
  return settingsToWrite(kind, draft);
}

}  // namespace tavrin
