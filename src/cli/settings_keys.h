// SPDX-License-Identifier: GPL-3.0-or-later
// The settings a command line may write, by sensor kind, and the checks that refuse a key
// or a value before anything is sent. The value tests are the settings write's own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "logic/settings.h"
#include "protocol/form_fields.h"
#include "protocol/vocabulary.h"

namespace tavrin::cli {

using tavrin::Assignment;

// KEY=VALUE words as `settings set` takes them.
struct ParsedAssignments {
  std::vector<Assignment> writable;
  // Keys `settings get` prints but a settings write does not take (the calibration points,
  // which `calibrate` writes): skipped, so that get's output can be handed to set.
  std::vector<std::string> skipped;
};

// Parses KEY=VALUE words; the key is the name of a settings value (valueIP, varS, ...), and
// an enumerated value may be given by its ASCII name (varS=medium). Empty with `error` set
// for a word without '=' or a key that is no setting at all.
std::optional<ParsedAssignments> parseAssignments(const std::vector<std::string>& words, std::string* error);

// An enumerated value by the name the sensor's settings use: the ASCII name of `value`
// (any case) turned into it, anything else as it stands.
std::string namedValue(Field field, const std::string& value);

// The ASCII names of each enumerated setting's values, for typing and for the help.
struct NamedValues {
  Field field;
  std::vector<std::pair<std::string_view, std::string_view>> names;  // ASCII, the sensor's own
};
const std::vector<NamedValues>& namedValues();

// The ASCII name of an enumerated value given by the sensor's own name; the value as it
// stands for any other.
std::string asciiName(Field field, const std::string& value);

// Where the settings write of `kind` refuses `asked` for an enumerated value (the first
// refusal, as applyAndCheck finds it): the ASCII names that key takes, comma-separated.
// Empty when the first refusal is of another kind, or there is none.
std::string asciiNamesRefused(SensorKind kind, const std::vector<Assignment>& asked);

// The settings of a kind, in the order they are listed.
std::vector<Field> settingsOf(SensorKind kind);
// What `settings get` shows: the settings, then the calibration points.
std::vector<Field> shownSettingsOf(SensorKind kind);

}  // namespace tavrin::cli
