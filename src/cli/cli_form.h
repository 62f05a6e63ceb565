// The form values the sensor drivers read and write, held for a program without a window.
// Records which values were written since the last mark, so a command can tell what a
// poll has just reported from what is left over.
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

  // Forgets which values were written.
  void mark();
  bool writtenSinceMark(Field f) const;

 private:
  mutable std::mutex mutex_;
  std::array<std::string, kFieldCount> values_;
  std::array<bool, kFieldCount> written_{};
};

// A form with some values changed, over another form that stays as it is: the values a
// settings write would send, for checking them before anything is sent.
class FormOverlay final : public FormAccess {
 public:
  explicit FormOverlay(const FormAccess& base) : base_(base) {}
  std::string get(Field f) const override;
  void set(Field f, const std::string& value) override;

 private:
  const FormAccess& base_;
  std::array<bool, kFieldCount> changed_{};
  std::array<std::string, kFieldCount> values_;
};

}  // namespace tavrin::cli
