// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/calibration_tab.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/bindings.h"
#include "ui/look.h"

namespace tavrin {

namespace {

// In which mode a widget shows.
enum class Mode { Both, Normal, Edit };

// Where a widget sits: x, y and, for fixed-size widgets, width and height (0 keeps the
// widget's own size).
struct Row {
  const char* name;
  look::Place at;
  Mode mode;
};

// clang-format off
constexpr Row kLayout[] = {
    {"textFull",        { 60,  60,   0,  0}, Mode::Both},
    {"Full",            {157,  60, 240, 30}, Mode::Both},
    {"LabellineF",      {140,  90, 260,  2}, Mode::Both},
    {"btnFullCurrent",  {210, 100, 190, 30}, Mode::Normal},
    {"textEmpty",       { 60, 170,   0,  0}, Mode::Both},
    // Three pixels right of the other two entries, as the tab has always had it.
    {"Empty",           {160, 170, 240, 30}, Mode::Both},
    {"LabellineE",      {140, 200, 260,  2}, Mode::Both},
    {"btnEmptyCurrent", {210, 210, 190, 30}, Mode::Both},
    {"edit_checkbutton",{210, 260, 150, 30}, Mode::Both},
    {"textLength",      { 60, 290,   0,  0}, Mode::Both},
    {"length",          {157, 290, 240, 30}, Mode::Both},
    {"lengthlineE",     {140, 320, 260,  2}, Mode::Both},
    {"btnCalculate",    {210, 330, 190, 30}, Mode::Edit},
};
// clang-format on

}  // namespace

CalibrationTab::CalibrationTab(FormModel& model, LinkHooks hooks, QWidget* parent, look::Build when)
    : QWidget(parent), model_(model), hooks_(std::move(hooks)) {
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet(QStringLiteral("tavrin--CalibrationTab { background: white; }"));
  if (when == look::Build::Now) populate();
}

void CalibrationTab::populate() {
  if (populated_) return;
  populated_ = true;
  build();
  applyMode(model_.flag(Field::Varedit));
}

// Widgets in the order of the layout table; each underline right after its entry so that
// it lies on top.
void CalibrationTab::build() {
  using namespace look;
  auto& m = model_;

  charsWideLabel(this, "textFull", tr("Полный:"), 9);
  bind::entry(m, Field::valueF, entry(this, "Full"));
  underline(this, "LabellineF");
  auto* full = look::actionButton(this, "btnFullCurrent", tr("Установить"));
  connect(full, &QPushButton::clicked, this, [this] { calibration(CalibrationPoint::Full); });

  charsWideLabel(this, "textEmpty", tr("Пустой:"), 9);
  bind::entry(m, Field::valueE, entry(this, "Empty"));
  underline(this, "LabellineE");
  auto* empty = look::actionButton(this, "btnEmptyCurrent", tr("Установить"));
  connect(empty, &QPushButton::clicked, this, [this] { calibration(CalibrationPoint::Empty); });

  auto* edit = checkBox(this, "edit_checkbutton", tr("Редактировать"));
  // The binding's own click handler runs first, so ChangeF2 sees the new flag.
  bind::flag(m, Field::Varedit, edit);
  connect(edit, &QCheckBox::clicked, this, [this] { ChangeF2(); });

  charsWideLabel(this, "textLength", tr("Длина:"), 9);
  bind::entry(m, Field::lengthFUEL, entry(this, "length"));
  underline(this, "lengthlineE");
  auto* calculate = look::actionButton(this, "btnCalculate", tr("Рассчитать"));
  connect(calculate, &QPushButton::clicked, this, [this] { calculation_Full_Empty(); });
}

void CalibrationTab::applyMode(bool edit) {
  for (const Row& row : kLayout)
    look::place(this, row.name, row.mode == Mode::Both || (row.mode == Mode::Edit) == edit ? row.at : look::hidden);
}

void CalibrationTab::console(std::string_view line) const {
  if (hooks_.console) hooks_.console(std::string(line));
}

void CalibrationTab::calibration(CalibrationPoint position) {
  const bool edit = model_.flag(Field::Varedit);
  console(edit ? "1" : "0");
  const CalibrationRequest request =
      calibrationRequest(position, edit, model_.get(Field::valueE), model_.get(Field::valueF));
  // A refused pair is a reason: the window says it where the technician looks.
  if (request.message) {
    if (hooks_.trouble)
      hooks_.trouble(std::string(*request.message));
    else
      console(*request.message);
  }
  if (!hooks_.addTask) return;
  for (const TaskRequest& t : request.tasks) hooks_.addTask(t);
}

void CalibrationTab::calculation_Full_Empty() {
  const ProbeLengthResult result = computeFromProbeLength(model_.get(Field::lengthFUEL));
  if (result.message) console(*result.message);
  if (result.lengthText) model_.set(Field::lengthFUEL, *result.lengthText);
  if (result.points) {
    model_.set(Field::valueE, std::to_string(result.points->empty));
    model_.set(Field::valueF, std::to_string(result.points->full));
  }
}

void CalibrationTab::ChangeF2() {
  const bool edit = model_.flag(Field::Varedit);
  console(edit ? "Режим редактирования калибровки ON" : "Режим редактирования калибровки OFF");
  applyMode(edit);
}

}  // namespace tavrin
