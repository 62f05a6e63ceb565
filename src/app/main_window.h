// SPDX-License-Identifier: GPL-3.0-or-later
// The one window: left strip with banner, find button and live readout; the notebook of
// four tabs; the menu bar.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>

#include "app/profile_actions.h"
#include "logic/reading_history.h"
#include "logic/reading_recorder.h"
#include "app/restore_program.h"
#include "protocol/session.h"
#include "app/link_wiring.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace tavrin {

class FormModel;
class Link;
class CalibrationTab;
class ServiceTab;
class TaringTab;
class SettingsTab;
class GraphWindow;
class LogWindow;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  MainWindow(FormModel& model, Link& link, QWidget* parent = nullptr);

  // Shows a banner state; a value outside the fourteen changes nothing. Safe from any thread.
  void infwin(Banner state);
  // The About box; modal.
  void openmessange_boxinf();

  // The pages not on show at start-up are built right after the window's first frame; asking
  // for one builds them at once.
  SettingsTab* settingsTab() const { return settingsTab_; }
  ServiceTab* serviceTab() { ensurePages(); return serviceTab_; }
  CalibrationTab* calibrationTab() { ensurePages(); return calibrationTab_; }
  TaringTab* taringTab() { ensurePages(); return taringTab_; }
  QTabWidget* notebook() const { return nb_; }
  // The program a restore from the service tab writes.
  RestoreProgram& restoreProgram() { return restoreProgram_; }
  ProfileActions& profiles() { return profiles_; }
  // Builds the calibration, taring and service pages if they are not built yet.
  void ensurePages();
  bool pagesBuilt() const { return pagesBuilt_; }

  static const QString kAboutText;

  // Closing while a restore sends its image would leave the sensor half-written: the window
  // asks first. True stops the restore; the window's own question unless a test answers.
  std::function<bool()> confirmStopRestore;
  // Closes without asking (SIGINT, SIGTERM).
  void closeWithoutAsking();
  // "Поиск датчиков на шине…": the bus scan in a window of its own, started at once.
  void openBusScan();
  // "График показаний…": opens the graph, or brings it forward.
  GraphWindow* openGraph();
  // The session's readings, one per accepted poll.
  const ReadingHistory& history() const { return history_; }
  // Appends one CSV row per accepted poll to `path`; empty on success, otherwise why. A
  // recording already running goes on across reconnections until stopped.
  std::optional<std::string> startRecording(const QString& path);
  void stopRecording();
  bool recording() const { return recorder_.recording(); }
  // "Журнал…": opens the log of console lines, or brings it forward.
  LogWindow* openLog();
  // The newest reason the link gave (time-stamped), as the banner's tooltip shows it.
  QString lastReason() const;
  // Tells the technician that the recording stopped and why; a message box unless a test
  // answers.
  std::function<void(const QString& why)> tellRecordingStopped;
  // At start: a taring table that was never saved, or changed since, is offered back; the
  // recovery file then follows the taring tab. The file is `recoveryPath`, or the one in the
  // user's data folder.
  void offerTaringRecovery(const QString& recoveryPath = {});
  // Asks whether to continue the table `question` names; the window's question unless a test
  // answers.
  std::function<bool(const QString& question)> askContinueTaring;
  // "Протокол тарирования…": the certificate and the CSV of the taring table.
  void openTaringReport();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void interfeceFmenu();

  void buildLeftStrip();
  void setFindButtonReady(bool ready);
  void showBanner(Banner state);
  void onSensorRecognised(SensorKind kind);
  void onReading(const AcceptedReading& reading);
  void showBar();
  void showLastReason();
  // Ctrl+Tab and Ctrl+Shift+Tab change the tab wherever the focus is.
  void switchTabsFromAnywhere();
  // The connecting speed and the fixed port the technician chose in an earlier run.
  void useRememberedChoices();

  FormModel& model_;
  Link& link_;
  QWidget* central_ = nullptr;
  QLabel* textConnect_ = nullptr;
  QPushButton* btnFindCom_ = nullptr;
  QProgressBar* pb_ = nullptr;
  QLabel* textTemp_ = nullptr;
  QLabel* LabelTemp_ = nullptr;
  QTabWidget* nb_ = nullptr;
  SettingsTab* settingsTab_ = nullptr;
  ServiceTab* serviceTab_ = nullptr;
  CalibrationTab* calibrationTab_ = nullptr;
  TaringTab* taringTab_ = nullptr;
  bool pagesBuilt_ = false;
  bool pagesPending_ = false;  // waiting for the first frame
  bool askBeforeClosing_ = true;
  RestoreProgram restoreProgram_;
  ProfileActions profiles_;
  ReadingHistory history_;
  ReadingRecorder recorder_;
  QPointer<GraphWindow> graph_;
  QPointer<LogWindow> log_;
  QAction* recordAction_ = nullptr;
  QAction* waitStableAction_ = nullptr;
};

}  // namespace tavrin
