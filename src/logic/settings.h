// SPDX-License-Identifier: GPL-3.0-or-later
// What the settings tab decides apart from its widgets.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "protocol/form_fields.h"
#include "protocol/results.h"
#include "protocol/vocabulary.h"

namespace tavrin {

// A PagedAnalog output type was chosen ("Аналоговый" or "Частотный"): the reading range
// fields take the stored range of that output and the captions its limits. The stored
// ranges themselves do not change; whatever was typed into the range fields is replaced.
void applyOutputType(FormAccess& form, std::string_view chosen);

// A setting and the value asked for it.
using Assignment = std::pair<Field, std::string>;

// Applies the assignments to `texts` as a user would type them (an output type first, with
// the stored range of that output) and checks the result as the settings write of `kind`
// would. Empty when acceptable; otherwise why not, naming the key.
std::optional<std::string> applyAndCheck(SensorKind kind, const std::vector<Assignment>& assignments, SettingTexts& texts);

// The settings a write of `kind` sends, as `texts` hold them (a value that cannot be sent
// leaves the sensor's own where the write allows it). Empty for no kind, and, with `refused`
// saying why, for values the write cannot send at all.
std::optional<SensorSettings> settingsToWrite(SensorKind kind, const SettingTexts& texts, std::string* refused = nullptr);

// The settings write `asked` makes of what a sensor of `kind` reported, checked as
// applyAndCheck checks it: what to send, or why not (in `problem`).
std::optional<SensorSettings> settingsAsked(SensorKind kind, const SensorSettings& reported,
                                            const std::vector<Assignment>& asked, std::string* problem);

}  // namespace tavrin
