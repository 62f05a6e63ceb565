// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/results.h"

namespace tavrin {

namespace {
// Passes each operation on a SensorSettings to the code of the kind it holds. Overloaded merges
// several lambdas into one callable, so that overload resolution picks the one for the held type.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;
}  // namespace

void fillForm(const SensorSettings& settings, FormAccess& form) {
  std::visit(Overloaded{[&form](const addressed::Settings& s) { addressed::fillForm(s, form); },
                        [&form](const paged::DigitalSettings& s) { paged::fillForm(s, form); },
                        [&form](const paged::AnalogSettings& s) { paged::fillForm(s, form); }},
             settings);
}

std::vector<FieldValue> settingValues(const SensorSettings& settings) {
  return std::visit([](const auto& s) { return settingValues(s); }, settings);
}

std::optional<std::string> settingValue(const SensorSettings& settings, Field f) {
  // A linear search over the whole list, built afresh on each call; the first pair with a matching
  // field wins.
  for (auto& [field, value] : settingValues(settings))
    if (field == f) return value;
  return std::nullopt;
}

std::optional<std::string_view> filterOf(const SensorSettings& settings) {
  return std::visit([](const auto& s) { return s.filter; }, settings);
}

}  // namespace tavrin
