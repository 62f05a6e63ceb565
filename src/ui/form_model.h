// SPDX-License-Identifier: GPL-3.0-or-later
// The form model: every named value the tabs show, shared by the window and the link
// thread. Values are guarded; each change is announced with `changed`, which reaches
// widgets on the window's thread in the order the changes were made.
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <mutex>

#include "protocol/form_fields.h"

namespace tavrin {

class FormModel : public QObject, public FormAccess {
  Q_OBJECT

 public:
  explicit FormModel(QObject* parent = nullptr);

  std::string get(Field f) const override;
  void set(Field f, const std::string& value) override;

  QString text(Field f) const { return QString::fromStdString(get(f)); }
  void setText(Field f, const QString& value) { set(f, value.toStdString()); }
  bool flag(Field f) const { return get(f) == "1"; }
  void setFlag(Field f, bool on) { set(f, on ? "1" : "0"); }

 signals:
  void changed(tavrin::Field field);

 private:
  mutable std::mutex mutex_;
  std::array<std::string, kFieldCount> values_;
};

}  // namespace tavrin

Q_DECLARE_METATYPE(tavrin::Field)
