// What the settings tab decides apart from its widgets.
#pragma once

#include <string_view>

#include "protocol/form_fields.h"

namespace tavrin {

// A PagedAnalog output type was chosen ("Аналоговый" or "Частотный"): the reading range
// fields take the stored range of that output and the captions its limits. The stored
// ranges themselves do not change; whatever was typed into the range fields is replaced.
void applyOutputType(FormAccess& form, std::string_view chosen);

}  // namespace tavrin
