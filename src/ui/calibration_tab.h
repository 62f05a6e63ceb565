// SPDX-License-Identifier: GPL-3.0-or-later
// The calibration tab: the full and empty points, set from the live measurement, typed,
// or computed from the probe length.
#pragma once

#include <QWidget>

#include "logic/calibration.h"
#include "ui/form_model.h"
#include "ui/link_hooks.h"
#include "ui/look.h"

namespace tavrin {

class CalibrationTab : public QWidget {
  Q_OBJECT

 public:
  CalibrationTab(FormModel& model, LinkHooks hooks, QWidget* parent = nullptr, look::Build when = look::Build::Now);
  // Builds the widgets, once.
  void populate();

  // "Установить" of either row: checks the typed pair and queues the calibration tasks.
  void calibration(CalibrationPoint position);
  // "Рассчитать": fills both points from the probe length; nothing is sent.
  void calculation_Full_Empty();
  // The edit check box was toggled: lays the buttons out for the new mode.
  void ChangeF2();

 private:
  void build();
  void applyMode(bool edit);
  void console(std::string_view line) const;

  FormModel& model_;
  LinkHooks hooks_;
  bool populated_ = false;
};

}  // namespace tavrin
