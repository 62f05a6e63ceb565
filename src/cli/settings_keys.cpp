// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/settings_keys.h"

#include <algorithm>
#include <cstdlib>

#include "logic/settings.h"
#include "protocol/sensor_family.h"
#include "protocol/text.h"

namespace tavrin::cli {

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

bool readsBack(Field field, const std::string& asked, const std::string& reported) {
  if (asked == reported) return true;
  if (field != Field::varMinD && field != Field::varMaxD) return false;
  // A current range reads back in mA with one decimal.
  const auto whole = digitsValue(asked);
  return whole && reported == std::to_string(*whole) + ".0";
}

}  // namespace tavrin::cli
