// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <string_view>

#include "protocol/link_defaults.h"
#include "ui/bindings.h"
#include "ui/look.h"
#include "logic/settings.h"
#include "protocol/sensor_family.h"

namespace tavrin {

namespace {

using look::Place;
using look::hidden;

// Every widget the tab places, where it stands before a sensor is known. A known sensor's
// family says where its own widgets stand; the rest are hidden.
struct Row {
  const char* name;
  Place at;
};

// clang-format off
constexpr Row kStartLayout[] = {
    {"textIP",              {10, 50}},
    {"IP",                  {140, 50, 260, 30}},
    {"Labellineip",         {140, 80, 260, 2}},
    {"textTypeA",           hidden},
    {"optionTypeA",         hidden},
    {"Labelline21",         hidden},
    {"Labelline22",         hidden},
    {"Labelline20",         hidden},
    {"DiapasonN1",          {18, 90}},
    {"DiapasonN2",          {18, 130}},
    {"thermalCompensation", {18, 170}},
    {"Frequency",           {200, 170}},
    {"dataGeneration",      {18, 210}},
    {"textMaxD",            hidden},
    {"MaxD",                hidden},
    {"Labelline17",         hidden},
    {"textMinD",            hidden},
    {"MinD",                hidden},
    {"Labelline18",         hidden},
    {"textAutoGentype",     hidden},
    {"optionTypeAutoGen",   hidden},
    {"Labelline12",         hidden},
    {"Labelline13",         hidden},
    {"Labelline11",         hidden},
    {"textAutoGenint",      hidden},
    {"AutoGenint",          hidden},
    {"Labelline19",         hidden},
    {"RezPodtCheckbutton",  hidden},
    {"textFilter",          {20, 250}},
    {"option",              {140, 250, 260, 30}},
    {"Labelline3",          {140, 250, 260, 2}},
    {"Labelline4",          {140, 250, 2, 28}},
    {"Labelline1",          {140, 278, 260, 2}},
    {"textspeedcom",        hidden},
    {"optionCOMSpeed",      hidden},
    {"Labelline16",         hidden},
    {"Labelline15",         hidden},
    {"Labelline14",         hidden},
    {"btnInstall",          {112, 330, 190, 30}},
};
// clang-format on

// Where `family` puts the widget `name`: hidden when it does not list it.
Place placeIn(const SensorFamily& family, std::string_view name) {
  for (const WidgetPlace& p : family.settingsPlaces)
    if (name == p.widget) return {p.x, p.y, p.w, p.h};
  return hidden;
}

constexpr const char* kPullUp = "RezPodtCheckbutton";

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QStringList speedTexts() {
  QStringList all;
  for (std::string_view s : std_speeds) all << qs(s);
  return all;
}

}  // namespace

SettingsTab::SettingsTab(FormModel& model, std::function<void()> addInstallTask, QWidget* parent)
    : QWidget(parent), model_(model), addInstallTask_(std::move(addInstallTask)) {
  // A page of its own class: paint the white background the style sheet gives it.
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet(QStringLiteral("tavrin--SettingsTab { background: white; }"));
  build();
  applyLayout(SensorKind::NONE);
  connect(&model_, &FormModel::changed, this, [this](Field f) {
    if (f == Field::varTypeA) showPullUp();
  });
}

// Widgets in the order of the tab's table; each line or strip right after the widget it
// decorates, so that it lies on top.
void SettingsTab::build() {
  using namespace look;
  auto& m = model_;

  charsWideLabel(this, "textIP", tr("Сетевой адрес:"), 15);
  bind::entry(m, Field::valueIP, entry(this, "IP"));
  underline(this, "Labellineip");

  bind::radio(m, Field::varD, radioButton(this, "DiapasonN1", tr("Диапазон показаний от 1 до 4095")), "1");
  bind::radio(m, Field::varD, radioButton(this, "DiapasonN2", tr("Диапазон показаний от 1 до 1023")), "0");
  bind::flag(m, Field::varT, checkBox(this, "thermalCompensation", tr("термокомпенсация")));
  bind::flag(m, Field::varFrequency, checkBox(this, "Frequency", tr("частотный")));
  bind::flag(m, Field::varG,
             checkBox(this, "dataGeneration", tr("Режим самостоятельной генерации данных")));

  label(this, "textFilter", tr("Фильтрация:"));
  QStringList filters;
  for (auto t : kFilterTexts) filters << qs(t);
  bind::combo(m, Field::varS, combo(this, "option", filters));
  strip(this, "Labelline3");
  strip(this, "Labelline4");
  underline(this, "Labelline1");

  label(this, "textTypeA", tr("Тип выходного сигнала:"));
  auto* optionTypeA = combo(this, "optionTypeA", {qs(kTypeAnalog), qs(kTypeFrequency)});
  bind::combo(m, Field::varTypeA, optionTypeA);
  // After the binding, so varTypeA already holds the pick. Only a user's pick emits
  // `activated`; a fill from the sensor does not run this.
  connect(optionTypeA, &QComboBox::activated, this,
          [this, optionTypeA](int i) { chengeTypeA(bind::comboValue(optionTypeA, i)); });
  strip(this, "Labelline21");
  strip(this, "Labelline22");
  underline(this, "Labelline20");

  bind::label(m, Field::textMaxD, label(this, "textMaxD", {}));
  bind::entry(m, Field::varMaxD, entry(this, "MaxD"));
  underline(this, "Labelline17");
  bind::label(m, Field::textMinD, label(this, "textMinD", {}));
  bind::entry(m, Field::varMinD, entry(this, "MinD"));
  underline(this, "Labelline18");

  label(this, "textAutoGentype", tr("Режим генерации данных:"));
  bind::combo(m, Field::varAutoGenType,
              combo(this, "optionTypeAutoGen",
                    {qs(kGenerationTexts[0]), qs(kGenerationTexts[1]), qs(kGenerationTexts[2])}));
  strip(this, "Labelline12");
  strip(this, "Labelline13");
  underline(this, "Labelline11");
  label(this, "textAutoGenint", tr("Интервал генерации данных:"));
  bind::entry(m, Field::varAutoGenint, entry(this, "AutoGenint"));
  underline(this, "Labelline19");

  bind::flag(m, Field::varRez, checkBox(this, kPullUp, tr("Резистор подтяжки")));

  charsWideLabel(this, "textspeedcom", tr("Скорость COM:"), 15);
  optionCOMSpeed_ = combo(this, "optionCOMSpeed", speedTexts());
  // A pick sets the speed only; the window's label follows when the settings are written.
  bind::combo(m, Field::VarComSpeed, optionCOMSpeed_);
  strip(this, "Labelline16");
  strip(this, "Labelline15");
  underline(this, "Labelline14");

  auto* install = look::actionButton(this, "btnInstall", tr("Установить"));
  connect(install, &QPushButton::clicked, this, [this] {
    if (addInstallTask_) addInstallTask_();
  });
}

void SettingsTab::applyLayout(SensorKind kind) {
  const SensorFamily* family = familyOf(kind);
  for (const Row& row : kStartLayout) look::place(this, row.name, family ? placeIn(*family, row.name) : row.at);
  showPullUp();
}

void SettingsTab::showPullUp() {
  auto* box = findChild<QWidget*>(kPullUp, Qt::FindDirectChildrenOnly);
  const bool frequency = model_.text(Field::varTypeA) == qs(kTypeFrequency);
  // Only a layout that has the box shows it, and only for the frequency output.
  const SensorFamily* family = familyOf(layout_);
  box->setVisible(family && placeIn(*family, kPullUp).shown() && frequency);
}

void SettingsTab::setSpeedItems(const QStringList& items) {
  optionCOMSpeed_->clear();
  optionCOMSpeed_->addItems(items);
  const int i = bind::comboIndexOf(optionCOMSpeed_, model_.text(Field::VarComSpeed));
  if (i >= 0) optionCOMSpeed_->setCurrentIndex(i);
}

void SettingsTab::changeintrf(SensorKind kind) {
  const SensorFamily* family = familyOf(kind);
  if (!family) return;
  layout_ = kind;
  applyLayout(kind);
  if (family->speeds == SpeedChoice::Any) setSpeedItems(speedTexts());
  if (family->speeds == SpeedChoice::ConnectingOnly) setSpeedItems({qs(kComSpeedText)});
  if (const auto& captions = family->rangeCaptions) {
    model_.setText(Field::textMaxD, qs(captions->max));
    model_.setText(Field::textMinD, qs(captions->min));
  }
}

void SettingsTab::chengeTypeA(const QString& chosen) { applyOutputType(model_, chosen.toStdString()); }

}  // namespace tavrin
