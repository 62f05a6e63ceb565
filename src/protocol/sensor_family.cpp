// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/sensor_family.h"

#include <algorithm>

#include "protocol/link_defaults.h"
#include "protocol/settings_checks.h"
#include "protocol/text.h"

namespace tavrin {

namespace {
// Keeps the list of sensor families and answers questions about a kind by searching it, then
// checks single setting texts. The list is built from builtInFamilies on first use, so a
// registration that runs during static initialisation still finds it ready. The lookups go through
// familyOf, and each handles its null for an unknown kind.
std::vector<const SensorFamily*>& registered() {
  static std::vector<const SensorFamily*> families = builtInFamilies();
  return families;
}
}  // namespace

std::span<const SensorFamily* const> sensorFamilies() { return registered(); }

// Only the pointer is stored, so the family must outlive the list. Adding one may reallocate the
// vector, which invalidates spans handed out earlier by sensorFamilies.
void registerFamily(const SensorFamily& family) {
  auto& families = registered();
  // Duplicates are told by address, not by kind: a second object of a kind already listed is
  // added, but familyOf keeps returning the first.
  if (std::find(families.begin(), families.end(), &family) == families.end()) families.push_back(&family);
}

const SensorFamily* familyOf(SensorKind kind) {
  for (const SensorFamily* f : sensorFamilies())
    if (f->kind == kind) return f;
  return nullptr;
}

std::optional<uint8_t> sensorAddress(SensorKind kind, ByteView messageAdr) {
  const SensorFamily* family = familyOf(kind);
  // The size test also guards the read of messageAdr[0] below against an empty view.
  if (!family || !family->hasAddress || messageAdr.size() != 1) return std::nullopt;
  return messageAdr[0];
}

const SensorFamily* restorableFamily() {
  for (const SensorFamily* f : sensorFamilies())
    if (f->restorable) return f;
  return nullptr;
}

bool hasFirmwareVersion(SensorKind kind) {
  const SensorFamily* family = familyOf(kind);
  return family && family->firmwareQuery;
}

const char* sensorKindName(SensorKind kind) {
  const SensorFamily* family = familyOf(kind);
  return family ? family->name : "NONE";
}

std::unique_ptr<SensorDriver> makeDriver(SensorKind kind, Session& session) {
  const SensorFamily* family = familyOf(kind);
  return family ? family->makeDriver(session) : nullptr;
}

namespace {

template <class Texts>
bool oneOf(const Texts& texts, const std::string& v) {
  return std::find(texts.begin(), texts.end(), v) != texts.end();
}

template <class Texts>
std::string listed(const Texts& texts) {
  std::string out;
  // The separator goes before every item but the first: "a" and "b" give "a, b".
  for (const auto& t : texts) out += (out.empty() ? "" : ", ") + std::string(t);
  return out;
}

}  // namespace

// The text returned says what would be accepted, not what was wrong with `v`; a value that passes
// breaks out of the switch to the empty result.
std::optional<std::string> settingValueProblem(SettingCheck check, const std::string& v) {
  switch (check) {
    case SettingCheck::Flag:
      if (v != "0" && v != "1") return std::string("0 or 1");
      break;
    case SettingCheck::Address:
      if (!settingsAddress(v)) return std::string("a whole number from 1 to 255");
      break;
    case SettingCheck::Filter:
      if (!oneOf(kFilterTexts, v)) return "one of " + listed(kFilterTexts);
      break;
    case SettingCheck::Speed: {
      // The rate is compared as a number with kBaudRates while the message lists std_speeds, so a
      // change to one calls for the same change to the other.
      const auto rate = digitsValue(v);
      if (!rate || std::find(kBaudRates.begin(), kBaudRates.end(), *rate) == kBaudRates.end())
        return "one of " + listed(std_speeds);
      break;
    }
    case SettingCheck::GenType:
      if (!oneOf(kGenerationTexts, v)) return "one of " + listed(kGenerationTexts);
      break;
    case SettingCheck::GenInterval:
      if (!generationIntervalExact(v)) return std::string("a whole number from 1 to 255");
      break;
    case SettingCheck::OutputType:
      if (v != kTypeAnalog && v != kTypeFrequency)
        return "one of " + std::string(kTypeAnalog) + ", " + std::string(kTypeFrequency);
      break;
    // Any text passes here, even an empty one; the limits are left to the family's checkTogether.
    case SettingCheck::Reading:
      break;
  }
  return std::nullopt;
}

}  // namespace tavrin
