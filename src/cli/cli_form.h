// SPDX-License-Identifier: GPL-3.0-or-later
// The form values the sensor drivers read, held for a program without a window: the command
// fills it from what the sensor reports and from what the command line asks for.
#pragma once

#include <array>
#include <mutex>
#include <string>

#include "protocol/form_fields.h"

namespace tavrin::cli {

class CliForm final : public FormAccess {
 public:
  CliForm();
  std::string get(Field f) const override;
  void set(Field f, const std::string& value) override;

 private:
  mutable std::mutex mutex_;
  std::array<std::string, kFieldCount> values_;
};

}  // namespace tavrin::cli
