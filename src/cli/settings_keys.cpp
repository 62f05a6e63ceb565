#include "cli/settings_keys.h"

#include <algorithm>
#include <cstdlib>

#include "logic/settings.h"
#include "protocol/sensor_family.h"
#include "protocol/text.h"

namespace tavrin::cli {

namespace {

std::string name(Field f) { return std::string(fieldName(f)); }

// The key of `f` in `family`'s settings, if it is one.
const SettingKey* keyOf(const SensorFamily& family, Field f) {
  for (const SettingKey& k : family.settings)
    if (k.field == f) return &k;
  return nullptr;
}

}  // namespace

std::optional<std::vector<Assignment>> parseAssignments(const std::vector<std::string>& words, std::string* error) {
  std::vector<Assignment> out;
  for (const auto& w : words) {
    const auto eq = w.find('=');
    if (eq == std::string::npos) {
      *error = "expected KEY=VALUE, got: " + w;
      return std::nullopt;
    }
    const std::string key = w.substr(0, eq);
    std::optional<Field> found;
    for (const SensorFamily* family : sensorFamilies())
      for (const SettingKey& k : family->settings)
        if (fieldName(k.field) == key) found = k.field;
    if (!found) {
      *error = "unknown setting: " + key;
      return std::nullopt;
    }
    out.emplace_back(*found, w.substr(eq + 1));
  }
  if (out.empty()) {
    *error = "settings set needs at least one KEY=VALUE";
    return std::nullopt;
  }
  return out;
}

std::vector<Field> settingsOf(SensorKind kind) {
  std::vector<Field> out;
  if (const SensorFamily* family = familyOf(kind))
    for (const SettingKey& k : family->settings) out.push_back(k.field);
  return out;
}

std::vector<Field> shownSettingsOf(SensorKind kind) {
  auto out = settingsOf(kind);
  out.push_back(Field::valueF);
  out.push_back(Field::valueE);
  return out;
}

std::optional<std::string> applyAndCheck(SensorKind kind, const std::vector<Assignment>& assignments,
                                         FormAccess& form) {
  const SensorFamily* family = familyOf(kind);
  if (!family) return std::string("no sensor kind recognised");
  for (const auto& [field, value] : assignments) {
    const SettingKey* key = keyOf(*family, field);
    if (!key) return name(field) + " is not a setting of a " + family->name + " sensor";
    if (auto problem = settingValueProblem(key->check, value))
      return name(field) + "=" + value + " refused: needs " + *problem;
  }
  // Choosing an output type shows its stored range; a range given with it then replaces that.
  for (const auto& [field, value] : assignments)
    if (field == Field::varTypeA) applyOutputType(form, value);
  for (const auto& [field, value] : assignments) form.set(field, value);
  return family->checkTogether(form, [&assignments](Field f) {
    return std::any_of(assignments.begin(), assignments.end(), [f](const Assignment& a) { return a.first == f; });
  });
}

bool readsBack(Field field, const std::string& asked, const std::string& reported) {
  if (asked == reported) return true;
  if (field != Field::varMinD && field != Field::varMaxD) return false;
  // A current range reads back in mA with one decimal.
  const auto whole = digitsValue(asked);
  return whole && reported == std::to_string(*whole) + ".0";
}

}  // namespace tavrin::cli
