// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_form.h"

namespace tavrin::cli {

namespace {
// Keeps one string per field, starting from the initial values in kFieldInfo; readers get a copy
// and writers replace the string, both under one mutex.
std::size_t index(Field f) { return static_cast<std::size_t>(f); }
}  // namespace

CliForm::CliForm() {
  for (std::size_t i = 0; i < kFieldCount; ++i) values_[i] = std::string(kFieldInfo[i].initial);
}

std::string CliForm::get(Field f) const {
  std::lock_guard lock(mutex_);
  return values_[index(f)];
}

void CliForm::set(Field f, const std::string& value) {
  std::lock_guard lock(mutex_);
  values_[index(f)] = value;
}

}  // namespace tavrin::cli
