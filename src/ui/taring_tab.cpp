// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/taring_tab.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QPointer>
#include <QTimer>

#include "logic/background_writer.h"
#include "logic/file_writer.h"
#include "protocol/text.h"
#include "ui/bindings.h"
#include "ui/look.h"
#include "ui/taring_graph.h"
#include "ui/preferences.h"

namespace tavrin {

namespace {

// Runs the table that pairs poured litres with the sensor's level. A press goes through
// addPortion, which checks it and may park it until noteReading brings a settled reading; takeRow
// then converts the reading, and recordRow adds the later rows, after a pause for analog outputs.
// The table, the visible list and entries_ run in parallel by index, so a row is added to or
// removed from all three together. Changes to the rows are handed to a recovery writer once
// keepRecoveryIn has set one up. The widgets must exist, through populate, before rows are
// handled.
struct Row {
  // The widget's object name as build sets it; populate finds the child by this text, so the two
  // must match.
  const char* name;
  look::Place at;
};

// clang-format off
constexpr Row kLayout[] = {
    {"textLitre",      { 30,  10,   0,   0}},
    {"textN",          {130,  10,   0,   0}},
    {"Portion_listbox",{ 20,  40, 150, 333}},
    {"scrollbar",      {170,  40,  20, 333}},
    {"graf",           {210,  42, 185, 180}},
    {"textPortion",    {210, 225,   0,   0}},
    {"Portion",        {270, 225, 130,  30}},
    {"Portionline",    {270, 255, 130,   2}},
    {"btnPortion",     {210, 265, 190,  30}},
    {"btnPortionDel",  {210, 305, 190,  30}},
    {"btnSaveLog",     {210, 345, 190,  30}},
};
// clang-format on

constexpr std::string_view kFileNotFound = "file not found";
const QString kGreen = QStringLiteral("#008000");
const QString kGreenActive = QStringLiteral("#21b316");
const QString kOrange = QStringLiteral("#ff6f18");
const QString kOrangeActive = QStringLiteral("#ff2e18");
// The text of a row whose level did not rise although litres went in.
const QColor kNotRisingText(0xc0, 0x00, 0x00);

// Returns an empty path when the dialog is cancelled, and remembers the folder only after a file
// was accepted.
QString defaultSaveDialog(QWidget* parent, const TaringTab::SaveRequest& request) {
  QFileDialog dialog(parent, request.title);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(request.filters);
  dialog.setDefaultSuffix(request.defaultSuffix);
  if (const QString folder = preferences::lastFolder(preferences::Folder::Taring); !folder.isEmpty())
    dialog.setDirectory(folder);
  dialog.selectFile(request.initialName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  preferences::rememberFolderOf(preferences::Folder::Taring, dialog.selectedFiles().front());
  return dialog.selectedFiles().front();
}

// The sensor in the window's language.
QString sensorText(const TaringSensor& s) {
  return QString::fromStdString(describeSensor(s, TaringTab::tr("адрес").toStdString(), TaringTab::tr("ПО").toStdString()));
}

void defaultWarningBox(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox::warning(parent, title, text);
}

}  // namespace

// With any other value of `when` the widget pointers are not set up until populate is called. The
// dialog and the warning box are held as callables, so they can be swapped without touching
// savelog.
TaringTab::TaringTab(FormModel& model, LinkHooks hooks, QWidget* parent, look::Build when)
    : QWidget(parent),
      model_(model),
      hooks_(std::move(hooks)),
      saveDialog_(defaultSaveDialog),
      warningBox_(defaultWarningBox) {
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet(QStringLiteral("tavrin--TaringTab { background: white; }"));
  if (when == look::Build::Now) populate();
}

// Defined here, where BackgroundFileWriter is a complete type: recovery_ owns one, and deleting it
// needs the full definition.
TaringTab::~TaringTab() = default;

// A repeated call must not build a second set of children under the same names, so the flag is
// raised first. Placing and colouring come after build because they need its widgets.
void TaringTab::populate() {
  if (populated_) return;
  populated_ = true;
  build();
  for (const Row& row : kLayout) look::place(this, row.name, row.at);
  showStarted(false);
}

void TaringTab::build() {
  using namespace look;
  auto& m = model_;

  label(this, "textLitre", tr("Литры"));
  bind::label(m, Field::textN, label(this, "textN", {}));

  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("Portion_listbox"));
  list_->setFont(QFont(QStringLiteral("Arial"), 14));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A row too wide for the list is cut at the edge, never shortened with an ellipsis
  // that would hide digits of the level.
  list_->setTextElideMode(Qt::ElideNone);
  list_->setStyleSheet(QStringLiteral("QListWidget { background: white; color: black; }"));

  // The list's own bar is off; this one stands beside it and follows it both ways.
  auto* bar = new QScrollBar(Qt::Vertical, this);
  bar->setObjectName(QStringLiteral("scrollbar"));
  QScrollBar* inner = list_->verticalScrollBar();
  // The inner range changes as rows come and go. The page step is copied too, since it sets the
  // size of the handle.
  connect(inner, &QScrollBar::rangeChanged, bar, [bar, inner](int min, int max) {
    bar->setRange(min, max);
    bar->setPageStep(inner->pageStep());
  });
  // The two connections form a circle that ends by itself: setValue emits valueChanged only when
  // the value really differs.
  connect(inner, &QScrollBar::valueChanged, bar, &QScrollBar::setValue);
  connect(bar, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);

  graf_ = new TaringGraph(this);
  graf_->setObjectName(QStringLiteral("graf"));

  label(this, "textPortion", tr("Порция:"));
  auto* portion = entry(this, "Portion");
  portion->setAlignment(Qt::AlignCenter);
  bind::entry(m, Field::valuePortion, portion);
  underline(this, "Portionline");

  // One button starts the table, adds rows and breaks off a wait; addPortion decides which from
  // the current state.
  btnPortion_ = look::actionButton(this, "btnPortion", tr("Начать"));
  connect(btnPortion_, &QPushButton::clicked, this, [this] { addPortion(); });
  btnPortionDel_ = look::actionButton(this, "btnPortionDel", tr("Удалить"));
  connect(btnPortionDel_, &QPushButton::clicked, this, [this] { delPortion(); });
  auto* save = look::actionButton(this, "btnSaveLog", tr("Сохранить"));
  connect(save, &QPushButton::clicked, this, [this] { savelog(); });
}

// "Добавить" in green with an orange "Удалить" once the table has rows; "Начать" with a
// grey "Удалить" while it is empty.
void TaringTab::showStarted(bool started) {
  if (started) {
    btnPortion_->setText(tr("Добавить"));
    btnPortion_->setStyleSheet(theme::actionButton(kGreen, kGreenActive));
    btnPortionDel_->setStyleSheet(theme::actionButton(kOrange, kOrangeActive));
  } else {
    btnPortion_->setText(tr("Начать"));
    btnPortion_->setStyleSheet(theme::actionButton(theme::COLOR_2, theme::kActiveBlue));
    // Grey is a matter of looks here: the button is not disabled, so delPortion has to cope with a
    // press on an empty table.
    btnPortionDel_->setStyleSheet(theme::actionButton(theme::kGrey, theme::kGrey));
  }
}

void TaringTab::console(std::string_view line) const {
  if (hooks_.console) hooks_.console(std::string(line));
}

// Falls back to the console when no trouble hook is set, so the line is dropped only if both are
// absent.
void TaringTab::trouble(std::string_view line) const {
  if (hooks_.trouble) hooks_.trouble(std::string(line));
  else console(line);
}

// A digital reading is recorded as it is; an analog one is converted to hertz or microamps with
// the limits now in the form. Without a result takeRow records nothing.
std::optional<long long> TaringTab::recordedLevel(TaringMode mode, long long reading) const {
  if (!mode.analog) return reading;
  if (mode.frequency) return frequencyHertz(reading, model_.get(Field::varMinI), model_.get(Field::varMaxI));
  return currentMicroAmps(reading, model_.get(Field::varMinA), model_.get(Field::varMaxA));
}

// The order of the checks matters: a row in its analog pause swallows the press, and a press
// during a wait cancels that wait before any new input is looked at.
void TaringTab::addPortion() {
  if (rowPending_) return;
  if (waiting_) {
    endWait(std::string("Тарирование: ожидание стабилизации прервано нажатием, строка не добавлена"));
    return;
  }
  // One copy of the reading serves the whole press; the link may replace it meanwhile.
  const std::optional<long long> reading = hooks_.lastLevel ? hooks_.lastLevel() : std::nullopt;
  if (!reading) return;
  const auto portion = digitsValue(model_.get(Field::valuePortion));
  if (!portion) {
    // Text that digitsValue rejects is replaced by 0 and the press ends there. With 0 left in the
    // field, the next press can start an empty table but adds nothing to a started one.
    model_.set(Field::valuePortion, "0");
    return;
  }
  if (!table_.empty() && *portion == 0) return;
  if (waitForStable_) {
    // The row is taken with the first settled reading after the press.
    waiting_ = true;
    // The portion is fixed at the press, so editing the field during the wait does not change the
    // row. The reading seen at the press is not kept; noteReading supplies the one that counts.
    waitPortion_ = *portion;
    trouble(std::string("Тарирование: строка ждёт стабилизации показаний"));
    return;
  }
  takeRow(*portion, *reading);
}

// Reached straight from addPortion or later from noteReading, so the sensor kind and output type
// are looked up here, when the row is taken, and not at the press.
void TaringTab::takeRow(long long portion, long long reading) {
  const SensorKind kind = hooks_.sensorKind ? hooks_.sensorKind() : SensorKind::NONE;
  const TaringMode mode = taringMode(kind, model_.get(Field::varTypeA));
  const int run = baseRun(mode);

  if (table_.empty()) {
    // The empty tank: the portion is not used, so a first press with 0 records it.
    const auto level = recordedLevel(mode, reading);
    if (!level) return;
    if (!table_.addFirst(*level, run)) {
      console(kRowDoesNotFit);
      return;
    }
    showStarted(true);
    // The list item must exist before noteRow runs, because showRowFacts looks it up by the new
    // entry's index.
    list_->addItem(QString::fromStdString(table_.rows().back()));
    // Fixed by the first row and kept with the recovery record; later rows do not touch it.
    levelUnit_ = mode.analog ? (mode.frequency ? QStringLiteral("Hz") : QStringLiteral("мкА"))
                             : model_.text(Field::textN);
    noteRow(*level);
    emit rowRecorded();
    return;
  }
  if (portion == 0) return;

  const auto scale = graphScale(mode, model_.get(Field::varMaxD));
  const auto level = recordedLevel(mode, reading);
  // Either one missing ends the attempt before the table, the list or the graph has been touched.
  if (!scale || !level) return;
  if (!mode.analog) {
    recordRow(portion, *level, run, *scale);
    return;
  }
  // An analog output settles for a moment after the pour. The window keeps drawing while
  // the row waits; further presses are ignored until it is recorded.
  rowPending_ = true;
  // The values are captured by copy, so readings or edits during the pause do not alter this row.
  // Passing `this` as context drops the call if the tab is destroyed first.
  QTimer::singleShot(kAnalogRowPause, this, [this, p = portion, v = *level, run, s = *scale] {
    // Lowered before recordRow, which may return early; otherwise a refused row would block the
    // buttons for good.
    rowPending_ = false;
    recordRow(p, v, run, s);
  });
}

// A row the table refuses leaves the list and entries_ alone, which keeps their indexes aligned. A
// missing graph segment, by contrast, does not stop the row from being kept.
void TaringTab::recordRow(long long portion, long long level, int run, double scale) {
  const auto added = table_.addPortion(portion, level, run);
  if (!added) {
    console(kRowDoesNotFit);
    return;
  }
  appendListRow(table_.rows().back());
  if (const auto segment = graphSegment(added->from, added->to, table_.paramL(), scale)) graf_->addSegment(*segment);
  noteRow(level);
  emit rowRecorded();
}

void TaringTab::noteRow(long long level) {
  // The litres are read back from the text of the stored row, so the entry carries the figure the
  // table shows; an unreadable row counts as 0.
  const auto values = readTaringRow(table_.rows().back());
  TaringEntry e{values ? values->litres : 0, level, QDateTime::currentMSecsSinceEpoch(), lastStable_, std::nullopt};
  if (hooks_.sensor) e.sensor = hooks_.sensor();
  // Also true for the first row after every earlier one was deleted, so such a table gets a new
  // start time.
  if (entries_.empty()) startedMs_ = *e.ms;
  entries_.push_back(e);
  const int index = static_cast<int>(entries_.size()) - 1;
  showRowFacts(index);
  // The row is kept and only reported. Messages count from 1, so the entry at index 1 is called
  // row 2.
  if (index > 0 && notRising(entries_[static_cast<std::size_t>(index) - 1], e))
    console("Тарирование: строка " + std::to_string(index + 1) + " (" + std::to_string(e.litres) + " л): уровень " +
            std::to_string(e.level) + " не выше, чем в строке до неё (" +
            std::to_string(entries_[static_cast<std::size_t>(index) - 1].level) + "), хотя топливо добавлено");
  saved_ = false;
  writeRecovery();
}

void TaringTab::showRowFacts(int index) {
  QListWidgetItem* item = list_->item(index);
  // A restored table may hold more rows than entries; a row without an entry simply gets no
  // tooltip.
  if (!item || index >= static_cast<int>(entries_.size())) return;
  const TaringEntry& e = entries_[static_cast<std::size_t>(index)];
  const QString stable = !e.stable ? tr("неизвестно") : *e.stable ? tr("да") : tr("нет");
  QStringList facts;
  if (e.ms) facts << tr("Время: %1").arg(QDateTime::fromMSecsSinceEpoch(*e.ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  facts << tr("Стабильно: %1").arg(stable);
  if (e.sensor) facts << tr("Датчик: %1").arg(sensorText(*e.sensor));
  // The first row has nothing before it to compare with. Since delPortion takes rows from the end,
  // the row a mark was judged against stays in place.
  const bool marked = index > 0 && notRising(entries_[static_cast<std::size_t>(index) - 1], e);
  if (marked) facts << tr("Уровень не выше, чем в строке до неё");
  item->setToolTip(facts.join('\n'));
  if (marked) item->setForeground(kNotRisingText);
}

// Stability is noted for every reading, as noteRow stores it with the next row. For example, with
// a portion of 20 waiting, an unstable 790 is passed over and a stable 812 leads to takeRow(20,
// 812).
void TaringTab::noteReading(std::optional<long long> level, bool stable) {
  lastStable_ = stable;
  if (!waiting_ || !stable) return;
  const std::optional<long long> reading = level ? level : (hooks_.lastLevel ? hooks_.lastLevel() : std::nullopt);
  // With no value to be had the wait goes on until a later stable reading.
  if (!reading) return;
  waiting_ = false;
  trouble(std::string("Тарирование: показания стабилизировались, строка записана"));
  takeRow(waitPortion_, *reading);
}

// Only a wait is broken off. A row in its analog pause already has its reading and is still
// recorded.
void TaringTab::connectionDropped() {
  if (waiting_) endWait(std::string("Тарирование: связь потеряна, ожидание стабилизации прервано, строка не добавлена"));
}

void TaringTab::setWaitForStable(bool on) {
  waitForStable_ = on;
  if (!on && waiting_) endWait(std::string("Тарирование: ожидание стабилизации отменено, строка не добавлена"));
}

void TaringTab::endWait(std::string_view line) {
  waiting_ = false;
  trouble(line);
}

// Meant to run before new rows are taken: it settles what happens to the stored table before
// keepRecoveryIn lets this tab write to the same path. A missing `ask` counts as a refusal, which
// sets the old table aside.
void TaringTab::offerRecovery(const TaringRecovery& recovery, const std::function<bool(const QString&)>& ask) {
  if (const auto r = recovery.read(); r && TaringRecovery::worthOffering(*r)) {
    // Relies on worthOffering to turn down a record without entries, as back() on an empty vector
    // is undefined.
    const TaringEntry& last = r->entries.back();
    const QString sensor = last.sensor ? sensorText(*last.sensor) : tr("неизвестен");
    const QString when =
        QDateTime::fromMSecsSinceEpoch(r->startedMs ? r->startedMs : r->changedMs).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    // The sensor text is filled in last, so a percent sign followed by a digit in it cannot be
    // taken for a later placeholder.
    const QString question = tr("Таблица тарирования от %1 не сохранена: строк %2, %3 л, датчик %4.\nПродолжить её?")
                                 .arg(when)
                                 .arg(r->rows.size())
                                 .arg(last.litres)
                                 .arg(sensor);
    if (ask && ask(question)) {
      restore(*r);
      console("Таблица тарирования продолжена: строк " + std::to_string(r->rows.size()));
    } else {
      QString why;
      const QString aside = recovery.setAside(&why);
      if (aside.isEmpty()) {
        // Writing over it would lose a table the technician may still want.
        trouble("Таблицу тарирования не удалось отложить (" + why.toStdString() +
                "): новая таблица в файл восстановления не пишется");
        // Leaving here skips keepRecoveryIn; with no writer set up before, writeRecovery then does
        // nothing.
        return;
      }
      console("Таблица тарирования отложена в " + QDir::toNativeSeparators(aside).toStdString());
    }
  }
  keepRecoveryIn(recovery.path());
}

void TaringTab::keepRecoveryIn(const QString& path) {
  // The callback may outlive the tab, so it holds a QPointer, which turns null on destruction,
  // instead of `this`.
  QPointer<TaringTab> self(this);
  recovery_ = std::make_unique<BackgroundFileWriter>(path, [self](const QString& why) {
    // From the writer's thread: the line is said on the window's.
    QMetaObject::invokeMethod(
        self.data(),
        [self, why] {
          if (self) self->trouble("Файл восстановления таблицы тарирования не записан: " + why.toStdString());
        },
        Qt::QueuedConnection);
  });
}

QString TaringTab::flushRecovery() { return recovery_ ? recovery_->flush() : QString(); }

void TaringTab::writeRecovery() {
  // Hands over the whole record each time, not just the change, so one record is enough to rebuild
  // the table.
  if (recovery_) recovery_->put(recordJson(record()));
}

// Takes a snapshot of the present state. saved_ must therefore be updated before writeRecovery is
// called, and changedMs is the moment of the snapshot.
TaringRecord TaringTab::record() const {
  TaringRecord r;
  r.rows = table_.rows();
  r.entries = entries_;
  r.segments = graf_ ? graf_->segments() : std::vector<GraphSegment>{};
  r.portionN = table_.portionN();
  r.startedMs = startedMs_;
  r.changedMs = QDateTime::currentMSecsSinceEpoch();
  r.saved = saved_;
  r.fullPoint = model_.get(Field::valueF);
  r.emptyPoint = model_.get(Field::valueE);
  r.levelUnit = levelUnit_.toStdString();
  return r;
}

// Expects a graph with no segments yet: the list is cleared here, but TaringGraph can only be
// added to.
void TaringTab::restore(const TaringRecord& r) {
  populate();
  table_.restore(r.rows, r.portionN);
  entries_ = r.entries;
  startedMs_ = r.startedMs;
  saved_ = r.saved;
  levelUnit_ = QString::fromStdString(r.levelUnit);
  list_->clear();
  for (const auto& row : r.rows) list_->addItem(QString::fromStdString(row));
  // Done after the entries are in place, because the mark on a row depends on the entry before it.
  for (int i = 0; i < list_->count(); ++i) showRowFacts(i);
  // A lone first row stays unselected, just as when takeRow adds it.
  if (list_->count() > 1) {
    list_->item(list_->count() - 1)->setSelected(true);
    list_->scrollToBottom();
  }
  for (const auto& segment : r.segments) graf_->addSegment(segment);
  showStarted(!table_.empty());
  writeRecovery();
}

void TaringTab::appendListRow(const std::string& row) {
  // On an empty list this asks for item -1, which gives null and is skipped.
  if (auto* before = list_->item(list_->count() - 1)) before->setSelected(false);
  list_->addItem(QString::fromStdString(row));
  QListWidgetItem* added = list_->item(list_->count() - 1);
  added->setSelected(true);
  list_->scrollToBottom();
}

void TaringTab::delPortion() {
  // As while an analog row waits out its pause: the row the press waits for is still to come.
  if (rowPending_ || waiting_) return;
  if (!table_.removeLast()) return;
  // takeItem passes ownership to the caller, so the item has to be deleted here.
  delete list_->takeItem(list_->count() - 1);
  if (!entries_.empty()) entries_.pop_back();
  if (table_.empty()) showStarted(false);
  saved_ = false;
  writeRecovery();
  emit rowDeleted();
}

void TaringTab::savelog() {
  const QString title = tr("Сохранение таблицы калибровки датчика уровня топлива");
  const QString date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  const SaveRequest request{title, QStringLiteral("table") + date, QStringLiteral("txt"),
                            {QStringLiteral("Text files (*.txt)"), QStringLiteral("All files (*.*)")}};
  const QString path = saveDialog_ ? saveDialog_(this, request) : QString();
  if (path.isEmpty()) {
    // A cancelled dialog and a failed write print the same line; only the failed write also raises
    // the warning box.
    console(kFileNotFound);
    return;
  }
  // Only the table's rows go into the file; times, stability and sensor stay in the recovery
  // record.
  const std::string text = taringFileText(table_.rows());
  const QString why = writeWholeFile(path, QByteArray::fromStdString(text));
  if (why.isEmpty()) {
    // Saved as it stands: the next start need not offer it back.
    saved_ = true;
    writeRecovery();
    console("Таблица тарирования сохранена в " + QDir::toNativeSeparators(path).toStdString() + " (строк: " +
            std::to_string(table_.rows().size()) + ")");
    return;
  }
  // The console alone would leave the technician believing the table was kept.
  console(kFileNotFound);
  if (warningBox_)
    warningBox_(this, title,
                tr("Не удалось записать файл %1\n%2").arg(QDir::toNativeSeparators(path), why));
}

}  // namespace tavrin
