// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "protocol/link_defaults.h"
#include "ui/bindings.h"
#include "ui/look.h"
#include "logic/settings.h"
#include "protocol/sensor_family.h"

namespace tavrin {

namespace {

using look::Place;
using look::hidden;

// Columns: the start layout, then Addressed, PagedDigital, PagedAnalog (SensorKind order).
struct Row {
  const char* name;
  std::array<Place, 4> at;
};

constexpr Place ip{140, 50, 260, 30};
constexpr Place ipLine{140, 80, 260, 2};

// clang-format off
constexpr Row kLayouts[] = {
    {"textIP",             {{{10, 50}, {10, 50}, {10, 50}, hidden}}},
    {"IP",                 {{ip, ip, ip, hidden}}},
    {"Labellineip",        {{ipLine, ipLine, ipLine, hidden}}},
    {"textTypeA",          {{hidden, hidden, hidden, {20, 50}}}},
    {"optionTypeA",        {{hidden, hidden, hidden, {235, 51, 165, 30}}}},
    {"Labelline21",        {{hidden, hidden, hidden, {235, 51, 165, 2}}}},
    {"Labelline22",        {{hidden, hidden, hidden, {235, 50, 2, 29}}}},
    {"Labelline20",        {{hidden, hidden, hidden, {235, 79, 165, 2}}}},
    {"DiapasonN1",         {{{18, 90}, {18, 90}, hidden, hidden}}},
    {"DiapasonN2",         {{{18, 130}, {18, 130}, hidden, hidden}}},
    {"thermalCompensation",{{{18, 170}, {18, 170}, hidden, hidden}}},
    {"Frequency",          {{{200, 170}, {200, 170}, hidden, hidden}}},
    {"dataGeneration",     {{{18, 210}, {18, 210}, hidden, hidden}}},
    {"textMaxD",           {{hidden, hidden, {20, 90}, {20, 90}}}},
    {"MaxD",               {{hidden, hidden, {235, 90, 165, 30}, {235, 90, 165, 30}}}},
    {"Labelline17",        {{hidden, hidden, {235, 120, 165, 2}, {235, 120, 165, 2}}}},
    {"textMinD",           {{hidden, hidden, {20, 130}, {20, 130}}}},
    {"MinD",               {{hidden, hidden, {235, 130, 165, 30}, {235, 130, 165, 30}}}},
    {"Labelline18",        {{hidden, hidden, {235, 160, 165, 2}, {235, 160, 165, 2}}}},
    {"textAutoGentype",    {{hidden, hidden, {20, 170}, hidden}}},
    {"optionTypeAutoGen",  {{hidden, hidden, {235, 170, 165, 30}, hidden}}},
    {"Labelline12",        {{hidden, hidden, {235, 169, 165, 3}, hidden}}},
    {"Labelline13",        {{hidden, hidden, {235, 169, 2, 30}, hidden}}},
    {"Labelline11",        {{hidden, hidden, {235, 197, 165, 2}, hidden}}},
    {"textAutoGenint",     {{hidden, hidden, {20, 210}, hidden}}},
    {"AutoGenint",         {{hidden, hidden, {235, 210, 165, 30}, hidden}}},
    {"Labelline19",        {{hidden, hidden, {235, 240, 165, 2}, hidden}}},
    // Shown in the analog layout only while the output is the frequency one (showPullUp).
    {"RezPodtCheckbutton", {{hidden, hidden, hidden, {20, 210}}}},
    {"textFilter",         {{{20, 250}, {20, 250}, {20, 250}, {20, 250}}}},
    {"option",             {{{140, 250, 260, 30}, {140, 250, 260, 30}, {140, 250, 260, 30}, {140, 250, 260, 30}}}},
    {"Labelline3",         {{{140, 250, 260, 2}, {140, 250, 260, 2}, {140, 250, 260, 2}, {140, 250, 260, 2}}}},
    {"Labelline4",         {{{140, 250, 2, 28}, {140, 250, 2, 28}, {140, 250, 2, 28}, {140, 250, 2, 28}}}},
    {"Labelline1",         {{{140, 278, 260, 2}, {140, 278, 260, 2}, {140, 278, 260, 2}, {140, 278, 260, 2}}}},
    {"textspeedcom",       {{hidden, hidden, {10, 290}, hidden}}},
    {"optionCOMSpeed",     {{hidden, hidden, {140, 290, 260, 30}, hidden}}},
    {"Labelline16",        {{hidden, hidden, {140, 290, 260, 2}, hidden}}},
    {"Labelline15",        {{hidden, hidden, {140, 290, 2, 30}, hidden}}},
    {"Labelline14",        {{hidden, hidden, {140, 318, 260, 2}, hidden}}},
    {"btnInstall",         {{{112, 330, 190, 30}, {112, 330, 190, 30}, {112, 330, 190, 30}, {112, 330, 190, 30}}}},
};
// clang-format on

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

void SettingsTab::applyLayout(SensorKind column) {
  const auto c = static_cast<std::size_t>(column);
  for (const Row& row : kLayouts) look::place(this, row.name, row.at[c]);
  showPullUp();
}

void SettingsTab::showPullUp() {
  auto* box = findChild<QWidget*>(kPullUp, Qt::FindDirectChildrenOnly);
  const bool frequency = model_.text(Field::varTypeA) == qs(kTypeFrequency);
  box->setVisible(layout_ == SensorKind::PagedAnalog && frequency);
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
