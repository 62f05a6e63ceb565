// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/settings_keys.h"

#include <QString>
#include <algorithm>
#include <cstdlib>

#include "cli/cli_text.h"
#include "logic/settings.h"
#include "protocol/sensor_family.h"
#include "protocol/settings_checks.h"
#include "protocol/text.h"

namespace tavrin::cli {

namespace {

// What `settings get` prints beyond the settings: written by calibrate, not by a settings write.
constexpr Field kReportedOnly[] = {Field::valueF, Field::valueE};

// The two fields whose typed value parseAssignments() passes through wholeRangeText().
bool isRangeField(Field f) { return f == Field::varMinD || f == Field::varMaxD; }

}  // namespace

// Built once, on the first call. The pairs are string_views and own nothing, so only literals and
// constants that last as long as the program may be listed. Each ASCII name is tied to its text by
// index: "medium" stands for kFilterTexts[1].
const std::vector<NamedValues>& namedValues() {
  // The sensor's own names, in the order the settings tab offers them.
  static const std::vector<NamedValues> table = {
      {Field::varS,
       {{"maximum", kFilterTexts[0]}, {"medium", kFilterTexts[1]}, {"minimum", kFilterTexts[2]}, {"off", kFilterTexts[3]}}},
      {Field::varAutoGenType, {{"none", kGenerationTexts[0]}, {"binary", kGenerationTexts[1]}, {"character", kGenerationTexts[2]}}},
      {Field::varTypeA, {{"analog", kTypeAnalog}, {"frequency", kTypeFrequency}}},
  };
  return table;
}

// For varS both "medium" and "MEDIUM" give kFilterTexts[1]. An unknown word is no error here: it
// comes back unchanged and is left for the value checks to refuse.
std::string namedValue(Field field, const std::string& value) {
  const QString typed = QString::fromStdString(value);
  for (const NamedValues& n : namedValues())
    if (n.field == field)
      for (const auto& [ascii, own] : n.names)
        if (typed.compare(QLatin1String(ascii.data(), static_cast<qsizetype>(ascii.size())), Qt::CaseInsensitive) == 0)
          return std::string(own);
  return value;
}

// The reverse of namedValue(), but the sensor's own name has to match exactly, case included.
std::string asciiName(Field field, const std::string& value) {
  for (const NamedValues& n : namedValues())
    if (n.field == field)
      for (const auto& [ascii, own] : n.names)
        if (own == value) return std::string(ascii);
  return value;
}

// Goes through `asked` in order and stops at the first refusal, so a later bad value never decides
// the answer. A refused varTypeA gives "analog, frequency".
std::string asciiNamesRefused(SensorKind kind, const std::vector<Assignment>& asked) {
  const SensorFamily* family = familyOf(kind);
  if (!family) return {};
  for (const auto& [field, value] : asked) {
    const auto key = std::find_if(family->settings.begin(), family->settings.end(),
                                  [f = field](const SettingKey& k) { return k.field == f; });
    // A field this kind does not have is itself the first refusal, and no list of names would help
    // with it.
    if (key == family->settings.end()) return {};
    if (!settingValueProblem(key->check, value)) continue;
    std::string names;
    for (const NamedValues& n : namedValues())
      if (n.field == field)
        for (const auto& name : n.names) names += (names.empty() ? "" : ", ") + std::string(name.first);
    // Still empty when the refused field has no entry in namedValues(), such as a number.
    return names;
  }
  return {};
}

// The first bad word ends the parsing, and what was gathered before it is dropped. A setting given
// twice yields two entries, in the order typed.
std::optional<ParsedAssignments> parseAssignments(const std::vector<std::string>& words, std::string* error) {
  ParsedAssignments out;
  for (const auto& w : words) {
    // Only the first '=' splits: "varS=a=b" has the value "a=b", and "varS=" an empty one, which
    // is not refused here.
    const auto eq = w.find('=');
    if (eq == std::string::npos) {
      *error = say(TavrinCli::tr("ожидалось KEY=VALUE, получено: %1"), {echoed(w)});
      return std::nullopt;
    }
    const std::string key = w.substr(0, eq);
    // Tested before the lookup, so such a key is skipped whatever its value, which is not looked
    // at.
    if (std::any_of(std::begin(kReportedOnly), std::end(kReportedOnly), [&](Field f) { return fieldName(f) == key; })) {
      out.skipped.push_back(key);
      continue;
    }
    // Every family is searched because the words are parsed before a sensor is connected. A key
    // that belongs to another kind therefore passes here and has to be caught once the kind is
    // known. Keys are compared with case.
    std::optional<Field> found;
    for (const SensorFamily* family : sensorFamilies())
      for (const SettingKey& k : family->settings)
        if (fieldName(k.field) == key) found = k.field;
    if (!found) {
      *error = say(TavrinCli::tr("неизвестная настройка: %1"), {echoed(key)});
      return std::nullopt;
    }
    const std::string value = namedValue(*found, w.substr(eq + 1));
    out.writable.emplace_back(*found, isRangeField(*found) ? wholeRangeText(value) : value);
  }
  return out;
}

// Empty for a kind that has no family.
std::vector<Field> settingsOf(SensorKind kind) {
  std::vector<Field> out;
  if (const SensorFamily* family = familyOf(kind))
    for (const SettingKey& k : family->settings) out.push_back(k.field);
  return out;
}

// A kind without a family still gets the calibration points, as they are added whatever
// settingsOf() gives.
std::vector<Field> shownSettingsOf(SensorKind kind) {
  auto out = settingsOf(kind);
  out.insert(out.end(), std::begin(kReportedOnly), std::end(kReportedOnly));
  return out;
}

}  // namespace tavrin::cli
