#include "ui/settings_tab.h"

namespace tavrin {

SettingsTab::SettingsTab(FormModel& model, std::function<void()> addInstallTask, QWidget* parent)
    : QWidget(parent), model_(model), addInstallTask_(std::move(addInstallTask)) {}

void SettingsTab::changeintrf(SensorKind kind) {
  if (kind == SensorKind::NONE) return;
  layout_ = kind;
  model_.set(Field::restoreColour, kind == SensorKind::Addressed ? "#0062ae" : "#e3e4ee");
}

}  // namespace tavrin
