// The form values the sensor drivers read and write, held for a program without a window.
// Records which values were written since the last mark, so a command can tell what a
// poll has just reported from what is left over.
#pragma once

#include <array>
#include <functional>
#include <mutex>
#include <string>

#include "protocol/form_fields.h"

namespace tavrin::cli {

class CliForm final : public FormAccess {
 public:
  CliForm();
  std::string get(Field f) const override;
  void set(Field f, const std::string& value) override;

  // Called after each write, on the writing thread, outside the form's lock. Set it before
  // the form is handed to a link.
  void setObserver(std::function<void(Field, const std::string&)> observer) { observer_ = std::move(observer); }

  // Forgets which values were written.
  void mark();
  bool writtenSinceMark(Field f) const;

 private:
  mutable std::mutex mutex_;
  std::array<std::string, kFieldCount> values_;
  std::array<bool, kFieldCount> written_{};
  std::function<void(Field, const std::string&)> observer_;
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
