// SPDX-License-Identifier: GPL-3.0-or-later
// The form's values a link keeps where no window holds them (a command-line program): the
// connection choice discovery reads, at its start values, and the labels it writes.
#pragma once

#include <array>
#include <mutex>
#include <string>

#include "protocol/form_fields.h"

namespace tavrin {

class FieldStore final : public FormAccess {
 public:
  FieldStore() {
    for (std::size_t i = 0; i < kFieldCount; ++i) values_[i] = std::string(kFieldInfo[i].initial);
  }
  std::string get(Field f) const override {
    std::lock_guard lock(mutex_);
    return values_[static_cast<std::size_t>(f)];
  }
  void set(Field f, const std::string& value) override {
    std::lock_guard lock(mutex_);
    values_[static_cast<std::size_t>(f)] = value;
  }

 private:
  mutable std::mutex mutex_;
  std::array<std::string, kFieldCount> values_;
};

}  // namespace tavrin
