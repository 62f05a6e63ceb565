// SPDX-License-Identifier: GPL-3.0-or-later
// The settings tab: the sensor's settings, laid out for the kind of sensor connected.
#pragma once

#include <QWidget>
#include <functional>

#include "protocol/session.h"
#include "ui/form_model.h"

class QComboBox;

namespace tavrin {

class SettingsTab : public QWidget {
  Q_OBJECT

 public:
  // `addInstallTask` runs when "Установить" is pressed.
  SettingsTab(FormModel& model, std::function<void()> addInstallTask, QWidget* parent = nullptr);

  // Lays the tab out for a recognised sensor kind; NONE changes nothing.
  void changeintrf(SensorKind kind);
  // The layout shown: NONE until a kind has been recognised (the start layout).
  SensorKind layoutKind() const { return layout_; }

 private:
  void build();
  void applyLayout(SensorKind kind);
  void showPullUp();
  void setSpeedItems(const QStringList& items);
  // The user picked an item of optionTypeA: show the stored range of that output.
  void chengeTypeA(const QString& chosen);

  FormModel& model_;
  std::function<void()> addInstallTask_;
  SensorKind layout_ = SensorKind::NONE;
  QComboBox* optionCOMSpeed_ = nullptr;
};

}  // namespace tavrin
