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

// A form with some values changed, over another form that stays as it is: the values a
// settings write would send, for checking them before anything is sent.
class FormOverlay final : public FormAccess {
 public:
  explicit FormOverlay(const FormAccess& base) : base_(base) {}
  std::string get(Field f) const override;
  void set(Field f, const std::string& value) override;
  // Whether `f` was set on the overlay.
  bool changed(Field f) const { return changed_[static_cast<std::size_t>(f)]; }

 private:
  const FormAccess& base_;
  std::array<bool, kFieldCount> changed_{};
  std::array<std::string, kFieldCount> values_;
};

}  // namespace tavrin::cli
