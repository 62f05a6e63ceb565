// SPDX-License-Identifier: GPL-3.0-or-later
// The settings a command line may write, by sensor kind, and the checks that refuse a key
// or a value before anything is sent. The value tests are the settings write's own.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "logic/settings.h"
#include "protocol/form_fields.h"
#include "protocol/vocabulary.h"

namespace tavrin::cli {

using tavrin::Assignment;

// Parses KEY=VALUE words; the key is the name of a settings value (valueIP, varS, ...).
// Empty with `error` set for a word without '=' or a key that is no setting at all.
std::optional<std::vector<Assignment>> parseAssignments(const std::vector<std::string>& words, std::string* error);

// The settings of a kind, in the order they are listed.
std::vector<Field> settingsOf(SensorKind kind);
// What `settings get` shows: the settings, then the calibration points.
std::vector<Field> shownSettingsOf(SensorKind kind);

// True when the value the sensor reports for `field` is the one asked for (a current
// range reads back with one decimal: "4" is "4.0").
bool readsBack(Field field, const std::string& asked, const std::string& reported);

}  // namespace tavrin::cli
