// The settings tab: the sensor's settings, laid out for the kind of sensor connected.
#pragma once

#include <QWidget>
#include <functional>

#include "protocol/session.h"
#include "ui/form_model.h"

namespace tavrin {

class SettingsTab : public QWidget {
  Q_OBJECT

 public:
  // `addInstallTask` runs when "Установить" is pressed.
  SettingsTab(FormModel& model, std::function<void()> addInstallTask, QWidget* parent = nullptr);

  // Lays the tab out for a recognised sensor kind; NONE changes nothing.
  void changeintrf(SensorKind kind);
  SensorKind layoutKind() const { return layout_; }

 private:
  FormModel& model_;
  std::function<void()> addInstallTask_;
  SensorKind layout_ = SensorKind::NONE;
};

}  // namespace tavrin
