// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window.h"

#include "app/first_frame.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QShortcut>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "app/banner.h"
#include "app/bus_scan_dialog.h"
#include "app/graph_window.h"
#include "app/log_window.h"
#include "app/taring_report_dialog.h"
#include "app/theme.h"
#include "connection/credentials.h"
#include "connection/link.h"
#include "connection/port_list.h"
#include "firmware/restore.h"
#include "logic/reason_words.h"
#include "logic/taring_record.h"
#include "ui/bindings.h"
#include "ui/look.h"
#include "ui/file_dialog.h"
#include "ui/preferences.h"
#include "ui/form_model.h"
#include "ui/calibration_tab.h"
#include "ui/service_tab.h"
#include "ui/taring_tab.h"
#include "ui/settings_tab.h"
#include "protocol/sensor_family.h"

namespace tavrin {

namespace {
// Builds and runs the program's single window: it lays out the left strip, notebook and menu bar,
// then routes the link's signals to them. The constructor does the wiring in a fixed order,
// because later steps use widgets made by earlier ones. Values for the strip come through the form
// model, whose change signals update labels, bar and menu marks. Accepted readings take their own
// path through onReading to the history, taring page, recorder and graph. Three of the four pages
// start empty and are filled by ensurePages, after the first frame or as soon as something needs
// them.
constexpr int kClientWidth = 550;
constexpr int kClientHeight = 565;
// From the strip's left margin to the notebook's left edge.
constexpr int kLabelComWidth = 100;

// The label is sized once, to the text given here, and has an opaque background in the window's
// colour. The object name is set before styling so that the widget can be found by name.
QLabel* stripLabel(QWidget* parent, const QString& name, const QString& text, int x, int y) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setStyleSheet(QStringLiteral("background: %1; color: black;").arg(theme::COLOR_1));
  l->move(x, y);
  l->adjustSize();
  return l;
}

QLabel* filledRect(QWidget* parent, const QString& colour, const QRect& r) {
  auto* l = new QLabel(parent);
  l->setStyleSheet(QStringLiteral("background: %1;").arg(colour));
  l->setGeometry(r);
  return l;
}
}  // namespace

namespace {
// QT_TRANSLATE_NOOP only marks the text for extraction. Its context must stay
// "tavrin::MainWindow", because tr() in the About box looks the text up under the class name.
const char* const kAboutSource = QT_TRANSLATE_NOOP(
    "tavrin::MainWindow",
    "Программное обеспечение(ПО)Универсальный конфигуратор датчиков уровня топлива "
    "разработано компанией Tavrin Данное ПО предназначено для проверки работоспособности "
    "и настройки датчиков уровня топлива. Конфигуратор является универсальным – "
    "совместим с датчиками уровня топлива различных производителей.");
}  // namespace

// Filled during static initialisation, before a translator can be installed, so it holds the
// Russian source text whatever the window's language. The About box translates kAboutSource itself
// when it opens.
const QString MainWindow::kAboutText = QString::fromUtf8(kAboutSource);

namespace {
// How often the question before closing looks whether the restore it asks about has ended.
constexpr std::chrono::milliseconds kRestoreWatchInterval{200};
}  // namespace

// The model and the link are kept as references and must outlive the window. The menu comes first
// because the window's height depends on it. The notebook, strip and pages follow, and the link's
// signals are connected once the widgets their slots touch exist.
MainWindow::MainWindow(FormModel& model, Link& link, QWidget* parent)
    : QMainWindow(parent), model_(model), link_(link), restoreProgram_(this, link), profiles_(link, model, this) {
  setWindowTitle(QStringLiteral("Tavrin Monitor " TAVRIN_TITLE_VERSION));
  // The three questions and notices are stored as replaceable functions, so a caller can answer
  // without a message box. These defaults capture the window and must not be called after it is
  // gone.
  confirmStopRestore = [this] {
    QMessageBox box(QMessageBox::Question, tr("Восстановление ПО"),
                    tr("Идёт запись ПО в датчик. Прервать восстановление?\n"
                       "Датчик останется в загрузчике, восстановление можно повторить."),
                    QMessageBox::Yes | QMessageBox::No, this);
    // Enter therefore keeps the restore running; interrupting it takes a deliberate choice.
    box.setDefaultButton(QMessageBox::No);
    // The restore may end while the question is up: there is nothing left to interrupt, so
    // the question goes and the window closes as the technician asked.
    QTimer restoreWatch;
    // done(Yes) makes exec() return Yes, the same result as the technician's own click. The timer
    // is local, so the polling stops when the question returns.
    connect(&restoreWatch, &QTimer::timeout, &box, [this, &box] {
      if (!link_.isSendingImage()) box.done(QMessageBox::Yes);
    });
    restoreWatch.start(kRestoreWatchInterval);
    return box.exec() == QMessageBox::Yes;
  };
  // The menu stays in the window, whose fixed size counts it: a desktop's global menu would
  // take it out, and asking the session bus for one costs start-up a thread and a connection.
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
  // Runs before the notebook and pages exist. The menu's handlers may name them because they look
  // the pointers up when triggered, not while the menu is built.
  interfeceFmenu();

  central_ = new QWidget(this);
  central_->setObjectName("central");
  central_->setFixedSize(kClientWidth, kClientHeight);
  central_->setAutoFillBackground(true);
  central_->setStyleSheet(QStringLiteral("QWidget#central { background: %1; }").arg(theme::COLOR_1));
  setCentralWidget(central_);
  // The height is 565 plus what the menu bar asks for, so the menus must already be filled here;
  // otherwise the hint would be that of an empty bar.
  setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());

  nb_ = new QTabWidget(central_);
  nb_->setObjectName("nb");
  nb_->setGeometry(115, 95, 420, 440);
  // Tab reaches the tab bar, whose arrows then change the page.
  nb_->setFocusPolicy(Qt::TabFocus);
  buildLeftStrip();

  // Each page is built inside the tab widget's page stack: a finished page moved into it
  // afterwards would have every one of its widgets' styles worked out a second time.
  QWidget* pages = nb_->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
  settingsTab_ = new SettingsTab(model_, [this] { addInstallTask(link_, model_); }, pages);
  settingsTab_->setObjectName("settingsPage");
  nb_->addTab(settingsTab_, tr("Настройки"));
  // Build::Later leaves the page without its contents until ensurePages calls populate(). Only the
  // settings page, shown first, is built here.
  calibrationTab_ = new CalibrationTab(model_, linkHooks(link_), pages, look::Build::Later);
  calibrationTab_->setObjectName("calibrationPage");
  nb_->addTab(calibrationTab_, tr("Калибровка"));
  taringTab_ = new TaringTab(model_, linkHooks(link_), pages, look::Build::Later);
  taringTab_->setObjectName("taringPage");
  nb_->addTab(taringTab_, tr("Тарирование"));
  serviceTab_ = new ServiceTab(model_, linkHooks(link_), pages, look::Build::Later);
  serviceTab_->setObjectName("servicePage");
  nb_->addTab(serviceTab_, tr("Сервис"));
  nb_->setCurrentIndex(0);
  // Connected after the tabs are added on purpose: adding the first tab already emits
  // currentChanged, and ensurePages would then use page pointers that are not set yet.
  connect(nb_, &QTabWidget::currentChanged, this, &MainWindow::ensurePages);
  // Goes through the accessor, not the pointer, so the service page has its widgets before the
  // port list reaches it.
  connect(&link_, &Link::portsListed, this, [this](const QStringList& ports) { serviceTab()->showPorts(ports); });
  serviceTab_->setRestoreHandler([this] {
    // The password lives in a local copy for the length of the call and is handed to forgetSecret
    // right after it, whatever the outcome. The page's own field is cleared only when the restore
    // was posted, so after any other result the technician need not type it again.
    std::string typed = serviceTab_->password().toStdString();
    const auto request =
        firmware::passok(link_, model_, typed, [this] { return restoreProgram_.choose(model_.get(Field::comFWUP)); });
    forgetSecret(typed);
    if (request == firmware::RestoreRequest::Posted) serviceTab_->forgetPassword();
  });

  connect(&link_, &Link::bannerRequested, this, &MainWindow::infwin);
  // One signal may stand for several readings, so everything takeReadings returns is handled, in
  // its order.
  connect(&link_, &Link::readingsWaiting, this, [this] {
    for (const AcceptedReading& r : link_.takeReadings()) onReading(r);
  });
  // A dropped connection leaves a gap in the graph.
  connect(&link_, &Link::connectedChanged, this, [this](bool connected) {
    if (connected) return;
    history_.breakHere();
    taringTab_->connectionDropped();
  });
  askContinueTaring = [this](const QString& question) {
    // "Continue" is the default button, so Enter resumes the table. Escape or closing the box
    // picks the single reject button, which counts as no.
    QMessageBox box(QMessageBox::Question, tr("Тарирование"), question, QMessageBox::NoButton, this);
    QPushButton* resume = box.addButton(tr("Продолжить"), QMessageBox::AcceptRole);
    box.addButton(tr("Нет"), QMessageBox::RejectRole);
    box.setDefaultButton(resume);
    box.exec();
    return box.clickedButton() == resume;
  };
  tellRecordingStopped = [this](const QString& why) {
    QMessageBox::warning(this, tr("Запись показаний"), tr("Запись показаний остановлена: %1").arg(why));
  };
  connect(&link_, &Link::findButtonReady, this, &MainWindow::setFindButtonReady);
  connect(&link_, &Link::sensorRecognised, this, &MainWindow::onSensorRecognised);
  connect(&link_, &Link::reasonAdded, this, &MainWindow::showLastReason);
  // Shows a reason that was journalled before the signal above was connected. It needs the banner
  // label, so it must come after buildLeftStrip.
  showLastReason();
  switchTabsFromAnywhere();
  // Comes last so that the labels and the menu's speed mark already listen to the model when the
  // remembered values are put in.
  useRememberedChoices();
}

// Adding count() before the remainder keeps a backward step from going negative: with four tabs,
// from tab 0 a step of -1 gives (0 - 1 + 4) % 4 = 3, the last tab. Forward from 3 gives 8 - 4 = 0
// in the same way, by wrapping round.
void MainWindow::switchTabsFromAnywhere() {
  // Whatever has the focus, even outside the notebook (the find button, the menu bar).
  const auto step = [this](int by) { nb_->setCurrentIndex((nb_->currentIndex() + by + nb_->count()) % nb_->count()); };
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this), &QShortcut::activated, this, [step] { step(1); });
  // Shift turns Tab into Backtab on most keyboards.
  for (const QKeySequence& keys :
       {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)})
    connect(new QShortcut(keys, this), &QShortcut::activated, this, [step] { step(-1); });
}

void MainWindow::useRememberedChoices() {
  // The stored speed is applied only if it is still one of std_speeds; an unknown one is ignored
  // and the present speed stays.
  if (const auto speed = preferences::connectingSpeed()) {
    const std::string s = speed->toStdString();
    if (std::find(std_speeds.begin(), std_speeds.end(), s) != std_speeds.end()) link_.changeEntrySpeedCom(s);
  }
  // An empty stored name counts as no choice. The port goes into the model first, because
  // changeCom is given only the model and has to find it there.
  if (const auto port = preferences::fixedPort(); port && !port->isEmpty()) {
    model_.setText(Field::comFWUP, *port);
    changeCom(model_);
  }
}

// With no reason in the journal the text is empty, which clears the tooltip and both descriptions.
// The journal's wording passes through reasonShown before the time stamp is added.
void MainWindow::showLastReason() {
  auto reason = link_.journal().lastReason();
  if (reason) reason->text = reasonShown(reason->text);
  const QString text = reason ? stampedLine(*reason) : QString();
  // The banner keeps its text; the reason is one hover, or one screen-reader query, away.
  textConnect_->setToolTip(text);
  setAccessibleDescription(text);
  textConnect_->setAccessibleDescription(text);
}

// Reads the tooltip back instead of keeping a second copy, so it gives exactly what showLastReason
// last set.
QString MainWindow::lastReason() const { return textConnect_->toolTip(); }

LogWindow* MainWindow::openLog() {
  // The window deletes itself on close and log_ is a QPointer, so it turns null by then and the
  // next call makes a new window. While one is open, the same window is only brought forward.
  if (!log_) {
    log_ = new LogWindow(link_.journal(), this);
    log_->setAttribute(Qt::WA_DeleteOnClose);
  }
  log_->show();
  log_->raise();
  log_->activateWindow();
  return log_;
}

GraphWindow* MainWindow::openGraph() {
  // Same ownership as the log window: closing deletes it and the QPointer resets. The readings
  // live in history_, so a graph opened later still shows what came before.
  if (!graph_) {
    graph_ = new GraphWindow(history_, this);
    graph_->setAttribute(Qt::WA_DeleteOnClose);
  }
  graph_->show();
  graph_->raise();
  graph_->activateWindow();
  return graph_;
}

// The menu mark is set from the result, so a failed start also clears the mark the click had put
// there. setChecked emits toggled but not triggered, so the menu's handler does not run again.
std::optional<std::string> MainWindow::startRecording(const QString& path) {
  auto why = recorder_.start(path);
  if (recordAction_) recordAction_->setChecked(!why);
  if (why) {
    link_.troubleLine("Запись показаний не начата: " + *why);
    return why;
  }
  link_.consoleLine("Показания записываются в " + path.toStdString());
  return std::nullopt;
}

void MainWindow::stopRecording() {
  // The console line is written before stop(), while the recorder still counts as recording. With
  // no recording running no line is written, and the mark is cleared all the same.
  if (recorder_.recording()) link_.consoleLine("Запись показаний в " + recorder_.path().toStdString() + " остановлена");
  recorder_.stop();
  if (recordAction_) recordAction_->setChecked(false);
}

// The reading enters the history first so that the redraw at the end includes it. The taring page
// is reached by its pointer, not its accessor, so that a reading does not force the hidden pages
// to be built.
void MainWindow::onReading(const AcceptedReading& a) {
  history_.add(a.ms, a.reading);
  taringTab_->noteReading(a.reading.level, a.reading.stable);
  if (recorder_.recording()) {
    if (auto why = recorder_.append(readingCsvRow(a.ms, a.kind, a.address, a.reading))) {
      // Once: the recording has stopped; nothing else depends on it.
      link_.troubleLine("Запись показаний остановлена: " + *why);
      if (recordAction_) recordAction_->setChecked(false);
      tellRecordingStopped(QString::fromStdString(*why));
    }
  }
  // A hidden graph is not redrawn for each reading.
  if (graph_ && graph_->isVisible()) graph_->redraw();
}

// The accessor fills the taring page first, since the recovered table has to go into it.
void MainWindow::offerTaringRecovery(const QString& recoveryPath) {
  taringTab()->offerRecovery(TaringRecovery(recoveryPath), askContinueTaring);
}

// Each call opens a new dialog that deletes itself on close, given the taring table's record as it
// is at this moment. The console hook is set before the dialog is shown.
void MainWindow::openTaringReport() {
  auto* dialog = new TaringReportDialog(taringTab()->record(), this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->console = [this](const std::string& line) { link_.consoleLine(line); };
  dialog->show();
}

// The dialog is shown before the scan starts, so its progress is visible from the beginning. It
// deletes itself on close.
void MainWindow::openBusScan() {
  auto* dialog = new BusScanDialog(link_, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->show();
  dialog->start();
}

void MainWindow::interfeceFmenu() {
  // Alt and the underlined letter open each menu.
  auto* setup = menuBar()->addMenu(tr("&Настройка"));
  setup->setTearOffEnabled(false);
  auto* speeds = setup->addMenu(tr("&Скорость COM подключения"));
  // An action group is exclusive by default, so only one speed carries the mark.
  auto* group = new QActionGroup(speeds);
  for (std::string_view speed : std_speeds) {
    auto* action = speeds->addAction(QString::fromLatin1(speed.data(), static_cast<qsizetype>(speed.size())));
    action->setCheckable(true);
    group->addAction(action);
    // Reacts to triggered, which only a user's choice emits. When markSpeed moves the mark, the
    // speed is neither sent to the link nor stored again.
    connect(action, &QAction::triggered, this, [this, speed] {
      link_.changeEntrySpeedCom(std::string(speed));
      preferences::rememberConnectingSpeed(QString::fromLatin1(speed.data(), static_cast<qsizetype>(speed.size())));
    });
  }
  // The mark follows the connecting speed, whoever changes it (menu, settings tab, sensor).
  const auto markSpeed = [this, group] {
    for (auto* a : group->actions()) a->setChecked(a->text() == model_.text(Field::VarComSpeed));
  };
  markSpeed();
  // The group is the context object, so the connection ends together with the actions it marks.
  // The comparison is by text: the model must hold the speed exactly as the menu spells it.
  connect(&model_, &FormModel::changed, group, [markSpeed](Field f) {
    if (f == Field::VarComSpeed) markSpeed();
  });
  // What goes beyond the two menus' own entries comes after this separator.
  setup->addSeparator();
  auto* busScan = setup->addAction(tr("Поиск датчиков на шине…"));
  busScan->setObjectName("busScanAction");
  connect(busScan, &QAction::triggered, this, &MainWindow::openBusScan);
  auto* save = setup->addAction(tr("Сохранить настройки датчика…"));
  save->setObjectName("saveProfileAction");
  // The starting state is read once and the signal keeps it up to date. Loading has no such
  // condition and stays enabled without a connection.
  save->setEnabled(link_.isConnected());
  connect(&link_, &Link::connectedChanged, save, &QAction::setEnabled);
  connect(save, &QAction::triggered, this, [this] { profiles_.save(); });
  auto* load = setup->addAction(tr("Загрузить настройки…"));
  load->setObjectName("loadProfileAction");
  connect(load, &QAction::triggered, this, [this] { profiles_.load(); });
  auto* graph = setup->addAction(tr("График показаний…"));
  graph->setObjectName("graphAction");
  connect(graph, &QAction::triggered, this, [this] { openGraph(); });
  recordAction_ = setup->addAction(tr("Записывать показания в файл…"));
  recordAction_->setObjectName("recordAction");
  recordAction_->setCheckable(true);
  // Qt has already flipped the mark when this runs, so `on` is the new state. Cancelling the file
  // dialog must take the mark off again, as no recording began.
  connect(recordAction_, &QAction::triggered, this, [this](bool on) {
    if (!on) return stopRecording();
    // A recording appends to a file that is there: no question about replacing it.
    const QString path = askSaveFile(this, {tr("Записывать показания в файл"), preferences::Folder::Recording,
                                            tr("показания.csv"), QStringLiteral("CSV (*.csv)"), QStringLiteral("csv"),
                                            QFileDialog::DontConfirmOverwrite});
    if (path.isEmpty()) {
      recordAction_->setChecked(false);
      return;
    }
    if (auto why = startRecording(path)) tellRecordingStopped(QString::fromStdString(*why));
  });
  auto* log = setup->addAction(tr("Журнал…"));
  log->setObjectName("logAction");
  connect(log, &QAction::triggered, this, [this] { openLog(); });
  waitStableAction_ = setup->addAction(tr("Тарирование: ждать стабилизации"));
  waitStableAction_->setObjectName("taringWaitStableAction");
  waitStableAction_->setCheckable(true);
  waitStableAction_->setChecked(false);
  connect(waitStableAction_, &QAction::toggled, this, [this](bool on) { taringTab()->setWaitForStable(on); });
  auto* report = setup->addAction(tr("Протокол тарирования…"));
  report->setObjectName("taringReportAction");
  connect(report, &QAction::triggered, this, &MainWindow::openTaringReport);
  auto* help = menuBar()->addMenu(tr("&Справка"));
  connect(help->addAction(tr("&О программе")), &QAction::triggered, this,
          &MainWindow::openmessange_boxinf);
}

void MainWindow::openmessange_boxinf() {
  QMessageBox box(QMessageBox::Information, tr("О программе"), tr(kAboutSource), QMessageBox::Ok, this);
  box.exec();
}

// Everything sits at fixed pixel positions in the fixed-size central widget. Later siblings are
// stacked above earlier ones, so the order of creation matters where they overlap, as with the
// frame over the speed label.
void MainWindow::buildLeftStrip() {
  textConnect_ = new QLabel(bannerStartText(), central_);
  textConnect_->setObjectName("textConnect");
  textConnect_->setGeometry(40, 25, 180, 46);
  textConnect_->setAlignment(Qt::AlignCenter);
  textConnect_->setFont(QFont("Arial", 14));
  textConnect_->setStyleSheet("background: #ffffff; color: #000000; font: 14pt \"Arial\";");

  btnFindCom_ = new QPushButton(tr("Поиск устройства"), central_);
  btnFindCom_->setObjectName("btnFindCom");
  btnFindCom_->setGeometry(255, 25, 275, 42);
  btnFindCom_->setStyleSheet(theme::actionButton(theme::COLOR_2));
  look::keyboardReachable(btnFindCom_);
  connect(btnFindCom_, &QPushButton::clicked, this, [this] {
    // Grey at the press: the search may wait for the link thread's current exchange.
    if (link_.FindCom()) setFindButtonReady(false);
  });

  // Fixed width: a long port name (/dev/serial/by-id/...) would cover the tabs otherwise.
  auto* labelCom = stripLabel(central_, "labelCom", "COM", 10, 95);
  labelCom->setFixedWidth(kLabelComWidth);
  bind::elidedLabel(model_, Field::labelCom, labelCom);
  auto* textComSpeed = stripLabel(central_, "textComSpeed", "", 10, 130);
  bind::label(model_, Field::textComSpeed, textComSpeed);
  // Frame of the speed label, in the window's own colour.
  filledRect(central_, theme::COLOR_1, QRect(5, 125, 95, 2));
  // Closes the frame at the bottom: 153 + 2 = 155, where the left edge of 125 + 30 also ends.
  filledRect(central_, theme::COLOR_1, QRect(5, 153, 95, 2));
  filledRect(central_, theme::COLOR_1, QRect(5, 125, 2, 30));

  pb_ = new QProgressBar(central_);
  pb_->setObjectName("pb");
  pb_->setOrientation(Qt::Vertical);
  // A thousand steps for 0 to 100 percent give the bar a resolution of a tenth of a percent.
  pb_->setRange(0, 1000);
  pb_->setValue(0);
  pb_->setTextVisible(false);
  pb_->setGeometry(40, 190, 25, 300);
  connect(&model_, &FormModel::changed, pb_, [this](Field f) {
    if (f == Field::valueP) showBar();
  });

  auto* bottom = filledRect(central_, theme::COLOR_2, QRect(0, 555, kClientWidth, kClientHeight - 555));
  bottom->setObjectName("bottomStripe");

  stripLabel(central_, "textCNT", "CNT:", 0, 160);
  bind::label(model_, Field::LabelCNT, stripLabel(central_, "LabelCNT", " ", 40, 160));
  auto* textlevel = stripLabel(central_, "textlevel", "N:", 10, 490);
  bind::label(model_, Field::textlevel, textlevel);
  bind::label(model_, Field::Labellevel, stripLabel(central_, "Labellevel", " ", 40, 490));
  textTemp_ = stripLabel(central_, "textTemp", "T:", 10, 520);
  LabelTemp_ = stripLabel(central_, "LabelTemp", " ", 40, 520);
  bind::label(model_, Field::LabelTemp, LabelTemp_);
}

void MainWindow::showBar() {
  // The bar shows 0..100 filled from the bottom; values outside show empty or full.
  const double percent = model_.text(Field::valueP).toDouble();
  // Text that is not a number reads as 0. NaN and infinity are caught first, because clamp passes
  // NaN through and lround has no defined result for it; both show an empty bar. For example 37.26
  // gives 372.6 and the bar is set to 373.
  const double clamped = std::isfinite(percent) ? std::clamp(percent, 0.0, 100.0) : 0.0;
  pb_->setValue(static_cast<int>(std::lround(clamped * 10)));
}

void MainWindow::closeWithoutAsking() {
  // The flag must be cleared before close(), which calls closeEvent at once.
  askBeforeClosing_ = false;
  close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The checks run left to right, so the question comes up only while an image is being sent.
  // Ignoring the event keeps the window open and the restore going. With no function set, the
  // window closes without a question.
  if (askBeforeClosing_ && link_.isSendingImage() && confirmStopRestore && !confirmStopRestore()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

// On the window's own thread the banner changes before this returns; from another thread it
// changes when the event loop gets to it.
void MainWindow::infwin(Banner state) {
  // Queued to the window's thread, so calls from the link thread keep their order.
  QMetaObject::invokeMethod(this, [this, state] { showBanner(state); }, Qt::AutoConnection);
}

void MainWindow::showBanner(Banner state) {
  const auto s = bannerState(state);
  if (!s) return;
  textConnect_->setText(s->text);
  // Replaces the whole style sheet, so the font has to be repeated here or the banner would lose
  // it.
  textConnect_->setStyleSheet(QStringLiteral("background: %1; color: %2; font: 14pt \"Arial\";")
                                  .arg(s->background, s->colour));
}

// Changes the colours only; the button stays enabled and a press while grey still reaches FindCom.
void MainWindow::setFindButtonReady(bool ready) {
  btnFindCom_->setStyleSheet(ready ? theme::actionButton(theme::kReadyBlue, theme::kActiveBlue)
                                   : theme::actionButton(theme::kGrey, theme::kGrey));
}

// A kind without a family leaves everything as the last recognised sensor set it. The temperature
// caption and its value are hidden together, so no lone "T:" remains.
void MainWindow::onSensorRecognised(SensorKind kind) {
  const SensorFamily* family = familyOf(kind);
  if (!family) return;
  settingsTab_->changeintrf(kind);
  serviceTab()->setRecognisedKind(kind);
  const bool showTemperature = family->showsTemperature;
  textTemp_->setVisible(showTemperature);
  LabelTemp_->setVisible(showTemperature);
}

void MainWindow::ensurePages() {
  if (pagesBuilt_) return;
  // Set before the pages are filled, so a call that comes back here during populate() returns at
  // once instead of filling them twice.
  pagesBuilt_ = true;
  calibrationTab_->populate();
  taringTab_->populate();
  serviceTab_->populate();
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The hidden pages are built once the window has been drawn: the user sees it first.
  if (!pagesBuilt_ && !pagesPending_) {
    // Keeps a second show event, such as after hiding the window, from scheduling the work again.
    // If a tab change or an accessor builds the pages first, the delayed call finds them built and
    // does nothing.
    pagesPending_ = true;
    afterFirstFrame(*this, [this] { ensurePages(); });
  }
}

}  // namespace tavrin
