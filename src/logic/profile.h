// SPDX-License-Identifier: GPL-3.0-or-later
// A sensor's settings in a file of their own (a profile): to keep what a sensor held before a
// service visit or a firmware restore, and to write the same settings onto other sensors of
// its kind. JSON: the format's name and version, the kind, the firmware seen, the settings
// under the command line's keys, the calibration points where the kind reports them, and when
// it was saved.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "logic/settings.h"
#include "protocol/results.h"

namespace tavrin {

inline constexpr const char* kProfileFormat = "tavrin-monitor-profile";
inline constexpr int kProfileVersion = 1;

struct Profile {
  SensorKind kind = SensorKind::NONE;
  std::optional<int> firmware;
  // In the order the settings tab shows them.
  std::vector<Assignment> settings;
  std::optional<uint32_t> full;
  std::optional<uint32_t> empty;
  QString saved;  // local time, ISO 8601 with its offset
};

// What a sensor reported, as a profile saved now. The network address belongs to one sensor:
// it is left out unless `withAddress`.
Profile profileOf(SensorKind kind, const SensorSettings& settings, std::optional<uint8_t> firmware,
                  bool withAddress = false);

// Indented for a file; `compact` gives one line.
QByteArray profileJson(const Profile& profile, bool compact = false);

struct ProfileRead {
  std::optional<Profile> profile;
  std::string error;                 // why there is none
  std::vector<std::string> ignored;  // fields of a later version, left aside
};
ProfileRead readProfile(const QByteArray& json);
ProfileRead loadProfile(const QString& path);
// Written whole or not at all (the old file stays until the new one is complete). Empty on
// success, otherwise why.
std::string saveProfile(const Profile& profile, const QString& path);

}  // namespace tavrin
