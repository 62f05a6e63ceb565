// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form_model.h"

#include "ui/look.h"

namespace tavrin {

FormModel::FormModel(QObject* parent) : QObject(parent) {
  qRegisterMetaType<tavrin::Field>("tavrin::Field");
  for (std::size_t i = 0; i < kFieldCount; ++i) values_[i] = std::string(kFieldInfo[i].initial);
  // The restore button starts in the window's action colour; a recognised kind changes it.
  values_[static_cast<std::size_t>(Field::restoreColour)] = theme::COLOR_2.toStdString();
}

std::string FormModel::get(Field f) const {
  std::lock_guard lock(mutex_);
  return values_[static_cast<std::size_t>(f)];
}

void FormModel::set(Field f, const std::string& value) {
  {
    std::lock_guard lock(mutex_);
    auto& slot = values_[static_cast<std::size_t>(f)];
    if (slot == value) return;
    slot = value;
  }
  emit changed(f);
}

}  // namespace tavrin
