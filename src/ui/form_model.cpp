// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form_model.h"

namespace tavrin {

FormModel::FormModel(QObject* parent) : QObject(parent) {
  qRegisterMetaType<tavrin::Field>("tavrin::Field");
  for (std::size_t i = 0; i < kFieldCount; ++i) values_[i] = std::string(kFieldInfo[i].initial);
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
