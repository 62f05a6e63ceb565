#include "cli/settings_keys.h"

#include <algorithm>
#include <cstdlib>

#include "protocol/link_defaults.h"
#include "protocol/settings_checks.h"
#include "protocol/text.h"
#include "logic/settings.h"

namespace tavrin::cli {

namespace {

enum class Check { Flag, Address, Filter, Speed, GenType, GenInterval, Reading, OutputType };

constexpr unsigned kAddressed = 1, kDigital = 2, kAnalog = 4;

struct Key {
  Field field;
  unsigned kinds;
  Check check;
};

// In the order the settings tab shows them.
constexpr Key kKeys[] = {
    {Field::varTypeA, kAnalog, Check::OutputType},
    {Field::valueIP, kAddressed | kDigital, Check::Address},
    {Field::varD, kAddressed, Check::Flag},
    {Field::varT, kAddressed, Check::Flag},
    {Field::varFrequency, kAddressed, Check::Flag},
    {Field::varG, kAddressed, Check::Flag},
    {Field::varMaxD, kDigital | kAnalog, Check::Reading},
    {Field::varMinD, kDigital | kAnalog, Check::Reading},
    {Field::varAutoGenType, kDigital, Check::GenType},
    {Field::varAutoGenint, kDigital, Check::GenInterval},
    {Field::varRez, kAnalog, Check::Flag},
    {Field::varS, kAddressed | kDigital | kAnalog, Check::Filter},
    {Field::VarComSpeed, kDigital, Check::Speed},
};

unsigned bitOf(SensorKind kind) {
  switch (kind) {
    case SensorKind::Addressed: return kAddressed;
    case SensorKind::PagedDigital: return kDigital;
    case SensorKind::PagedAnalog: return kAnalog;
    case SensorKind::NONE: break;
  }
  return 0;
}

const Key* keyOf(Field f) {
  for (const Key& k : kKeys)
    if (k.field == f) return &k;
  return nullptr;
}

std::string name(Field f) { return std::string(fieldName(f)); }

template <class Texts>
bool oneOf(const Texts& texts, const std::string& v) {
  return std::find(texts.begin(), texts.end(), v) != texts.end();
}

template <class Texts>
std::string listed(const Texts& texts) {
  std::string out;
  for (const auto& t : texts) out += (out.empty() ? "" : ", ") + std::string(t);
  return out;
}

// Empty when the value may be written; otherwise why not. Reading ranges are checked as a
// pair once every value is in.
std::optional<std::string> valueProblem(Check check, const std::string& v) {
  switch (check) {
    case Check::Flag:
      if (v != "0" && v != "1") return std::string("0 or 1");
      break;
    case Check::Address:
      if (!settingsAddress(v)) return std::string("a whole number from 1 to 255");
      break;
    case Check::Filter:
      if (!oneOf(kFilterTexts, v)) return "one of " + listed(kFilterTexts);
      break;
    case Check::Speed: {
      const auto rate = digitsValue(v);
      if (!rate || std::find(kBaudRates.begin(), kBaudRates.end(), *rate) == kBaudRates.end())
        return "one of " + listed(std_speeds);
      break;
    }
    case Check::GenType:
      if (!oneOf(kGenerationTexts, v)) return "one of " + listed(kGenerationTexts);
      break;
    case Check::GenInterval:
      if (!generationIntervalExact(v)) return std::string("a whole number from 1 to 255");
      break;
    case Check::OutputType:
      if (v != kTypeAnalog && v != kTypeFrequency)
        return "one of " + std::string(kTypeAnalog) + ", " + std::string(kTypeFrequency);
      break;
    case Check::Reading:
      break;
  }
  return std::nullopt;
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
    const Key* found = nullptr;
    for (const Key& k : kKeys)
      if (fieldName(k.field) == key) found = &k;
    if (!found) {
      *error = "unknown setting: " + key;
      return std::nullopt;
    }
    out.emplace_back(found->field, w.substr(eq + 1));
  }
  if (out.empty()) {
    *error = "settings set needs at least one KEY=VALUE";
    return std::nullopt;
  }
  return out;
}

std::vector<Field> settingsOf(SensorKind kind) {
  std::vector<Field> out;
  for (const Key& k : kKeys)
    if (k.kinds & bitOf(kind)) out.push_back(k.field);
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
  bool rangeGiven = false;
  for (const auto& [field, value] : assignments) {
    const Key* key = keyOf(field);
    if (!(key->kinds & bitOf(kind)))
      return name(field) + " is not a setting of a " + sensorKindName(kind) + " sensor";
    if (auto problem = valueProblem(key->check, value))
      return name(field) + "=" + value + " refused: needs " + *problem;
    rangeGiven = rangeGiven || key->check == Check::Reading;
  }
  // Choosing an output type shows its stored range; a range given with it then replaces that.
  for (const auto& [field, value] : assignments)
    if (field == Field::varTypeA) applyOutputType(form, value);
  for (const auto& [field, value] : assignments) form.set(field, value);

  const std::string minText = form.get(Field::varMinD), maxText = form.get(Field::varMaxD);
  const std::string range = "varMinD=" + minText + " varMaxD=" + maxText + " refused: ";
  if (kind == SensorKind::PagedDigital && rangeGiven && !digitalReadingRange(minText, maxText))
    return range + "needs whole numbers, maximum 1-4095, minimum 0-4094, minimum below maximum";
  if (kind == SensorKind::PagedAnalog) {
    const bool frequency = form.get(Field::varTypeA) == kTypeFrequency;
    if (rangeGiven && !analogOutputRange(minText, maxText, frequency))
      return range + (frequency ? "needs whole Hz, maximum 100-2000, minimum 30-1900, minimum below maximum"
                                : "needs whole mA, maximum 5-20, minimum 0-15, minimum below maximum");
    if (!frequency && form.get(Field::varRez) == "1" &&
        std::any_of(assignments.begin(), assignments.end(), [](const Assignment& a) { return a.first == Field::varRez; }))
      return "varRez=1 refused: the pull-up resistor belongs to the frequency output (varTypeA=" +
             std::string(kTypeFrequency) + ")";
  }
  if (kind == SensorKind::Addressed && form.get(Field::varFrequency) == "1" && form.get(Field::varG) == "1")
    return "varFrequency=1 and varG=1 refused: frequency output and data generation exclude each other";
  return std::nullopt;
}

bool readsBack(Field field, const std::string& asked, const std::string& reported) {
  if (asked == reported) return true;
  if (field != Field::varMinD && field != Field::varMaxD) return false;
  // A current range reads back in mA with one decimal.
  const auto whole = digitsValue(asked);
  return whole && reported == std::to_string(*whole) + ".0";
}

}  // namespace tavrin::cli
