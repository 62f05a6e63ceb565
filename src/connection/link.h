// SPDX-License-Identifier: GPL-3.0-or-later
// The link thread: owns the serial port `ser` for the whole run and runs the jobs posted to
// it one at a time (discovery, the polling worker, the port-list refresh, the restore).
// The window posts requests and reads the connection state; updates travel back as queued
// signals and through the form model.
#pragma once

#include <QObject>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "connection/console_journal.h"
#include "connection/discovery.h"
#include "connection/job.h"
#include "connection/port_scan.h"
#include "connection/sensor_session.h"
#include "protocol/driver.h"
#include "protocol/link_defaults.h"

class QThread;

namespace tavrin {

struct LinkOptions {
  PortScanOptions scan;
  // Where console lines go; standard output when empty. Called on the thread printing.
  std::function<void(const std::string&)> console;
  // Read timeout of `ser`.
  std::chrono::milliseconds readTimeout{1000};
  // Builds the driver for a recognised kind; the sensor drivers unless a test scripts one.
  DriverFactory makeDriver = tavrin::makeDriver;
  // The polling worker starts once discovery has connected; off for a program that posts
  // its own one-shot jobs.
  bool pollAfterConnect = true;
  // Scales the pauses the sensors require (a write's settle, the waits around an address
  // change): tests that do not measure them shorten them. Never below the wire's needs in
  // the field: the program itself always runs at 1.
  double sensorPauseScale = 1.0;
};

// An accepted poll as the window's followers take it: when, from which sensor, what.
struct AcceptedReading {
  qint64 ms = 0;  // since the epoch
  SensorKind kind = SensorKind::NONE;
  std::optional<int> address;
  Reading reading;
};

class Link : public QObject, private LinkContext {
  Q_OBJECT

 public:
  Link(FormAccess& form, LinkOptions options, QObject* parent = nullptr);
  // A link with no window: it keeps the few form values discovery needs itself.
  explicit Link(LinkOptions options, QObject* parent = nullptr);
  ~Link() override;

  // Starts the link thread; `ser` gets the link defaults there.
  void start();
  // Stops whatever runs on the link thread, closes `ser` and waits for the thread.
  void shutdown();

  // Posts a job. Refused, with a console line saying why, while an exclusive job runs or
  // waits and the job is discovery, an at-once job or another exclusive one.
  bool post(Job job);
  // Posts `work` as a job and gives its result: the completion holds it once the job has
  // run. A job dropped by shutdown never completes.
  template <class T>
  std::shared_ptr<Completion<T>> call(std::string name, std::function<T(LinkContext&)> work) {
    auto done = std::make_shared<Completion<T>>();
    post(Job{std::move(name), Job::Kind::Normal,
             [work = std::move(work), done](LinkContext& link) { done->set(work(link)); }});
    return done;
  }
  // Where polls and tasks show their results; none until one is set. Set before start().
  void setPresenter(std::unique_ptr<ResultPresenter> presenter) { presenter_ = std::move(presenter); }

  // Requests from the window; none of them blocks.
  // Starts discovery unless connected or already searching; true when it will run.
  bool FindCom();
  // What a search asks for now, from the window's form: the port chosen on the service tab
  // and the connecting speed (the link's defaults without a window).
  SearchRequest searchRequest() const;
  // Appends a task with what it sends while a sensor is connected; does nothing otherwise.
  void addTask(TaskRequest request);
  // Refreshes the port list on the link thread; the result arrives as portsListed.
  void LisCOM();
  void changeEntrySpeedCom(const std::string& speed);
  // Writes a console line through the link's one sink, from any thread.
  void consoleLine(const std::string& line) { console(line); }
  // A console line that says why something did not happen; the window shows the newest.
  void troubleLine(const std::string& line) { trouble(line); }
  // This run's console lines and the newest reason, for the window's log.
  const ConsoleJournal& journal() const { return journal_; }
  // The window's presenter shows banners and the find button's colour through these, from
  // any thread, in order with everything else shown.
  void showBanner(Banner state) { emit bannerRequested(state); }
  void setFindButtonReady(bool ready) { emit findButtonReady(ready); }
  // How a press of the restore button was taken on the window's thread, for the presenter.
  void showRestoreRequest(RestoreRequest request) { presenter_->showRestoreRequest(request); }

  // Connection state, readable from any thread.
  const ConnectionState& connection() const { return state_; }
  bool isConnected() const { return state_.connected(); }
  // A search was asked for and has not ended yet.
  bool isBusy() const { return linkState_.searching(); }
  // An exclusive job (the restore) waits or runs.
  bool isExclusiveBusy() const { return linkState_.exclusiveHeld(); }
  // True, with a console line naming `what`, while an exclusive job holds the port.
  bool heldOff(const std::string& what);
  // Ends a restore's wait for the bootloader; false when no restore is waiting for it.
  bool stopBootloaderWait();
  // Stops a bus scan within one exchange.
  void stopBusScan() { linkState_.askToStopBusScan(); }
  // Connects to the Addressed sensor at `address` on `port` (a sensor a bus scan found), as
  // discovery would have; false when connected, searching or held off.
  bool connectAt(std::string port, uint8_t address);
  // A restore is sending the image: stopping now leaves the sensor half-written (it stays in
  // its bootloader and can be restored again).
  bool isSendingImage() const { return linkState_.restorePhase() == RestorePhase::SendingImage; }
  SensorKind sensorKind() const { return state_.kind(); }
  // Last level reading; empty while it is still "NONE".
  std::optional<long long> level() const { return state_.level(); }
  std::deque<Task> queueSnapshot() const { return tasks_.snapshot(); }
  // The accepted polls since the last call, oldest first; from any thread.
  std::vector<AcceptedReading> takeReadings();

 signals:
  void bannerRequested(tavrin::Banner state);
  // The find button is ready for a new search (blue) or not (grey).
  void findButtonReady(bool ready);
  // A kind was recognised: lay the tabs out for it (changeintrf).
  void sensorRecognised(tavrin::SensorKind kind);
  void connectedChanged(bool connected);
  void portsListed(QStringList ports);
  // Accepted polls wait in takeReadings(): the queue's lock hands them over, so no reading is
  // shared between the threads unguarded.
  void readingsWaiting();
  // A new reason is in journal().lastReason().
  void reasonAdded();

 private:
  // With no form, the link keeps its own.
  Link(FormAccess* form, LinkOptions options, QObject* parent);
  void run();
  // Takes the first waiting at-once job, if any.
  std::optional<Job> takeAtOnceJob();
  void runJob(Job& job);
  // Discovery that ends the search when it has run.
  Job searchJob(SearchRequest request);
  // Why a job is refused while an exclusive one holds the port; jobsMutex_ held.
  std::string heldOffLine(const std::string& what) const;

  // LinkContext.
  LinkPort& port() override { return *ser_; }
  bool pause(std::chrono::milliseconds duration) override;
  bool stopping() const override { return linkState_.closing(); }
  void setRestorePhase(RestorePhase phase) override { linkState_.enterRestorePhase(phase); }
  bool stopRequested() override { return linkState_.takeStopRequest(); }
  bool exclusiveJobWaiting() const override { return linkState_.exclusiveHeld(); }
  void serveAtOnceJobs() override;
  ConnectionState& state() override { return state_; }
  void setConnected(bool connected) override;
  TaskQueue& tasks() override { return tasks_; }
  SensorSession& sensor() override { return sensor_; }
  ResultPresenter& presenter() override { return *presenter_; }
  void console(const std::string& line) override;
  void trouble(const std::string& line) override;
  void announceKind(SensorKind kind) override { emit sensorRecognised(kind); }
  void announcePorts(const std::vector<std::string>& ports) override;
  void announceReading(const Reading& reading) override;
  void handOverToPolling() override;

  FormAccess* form_;  // the window's, read and written on its thread only; none without a window
  LinkOptions options_;
  QThread* thread_ = nullptr;
  std::unique_ptr<LinkPort> ser_;  // created and used on the link thread only

  ConnectionState state_;
  TaskQueue tasks_;
  SensorSession sensor_;
  std::unique_ptr<ResultPresenter> presenter_ = std::make_unique<NoPresenter>();

  // Closing, searching, held by an exclusive job; its transitions that must agree with the
  // job queue (closing, holding) are made with jobsMutex_ held.
  LinkState linkState_;
  bool servingAtOnce_ = false;  // link thread only

  mutable std::mutex jobsMutex_;
  std::deque<Job> jobs_;
  std::string exclusiveName_;
  std::condition_variable wake_;

  // Accepted polls for the readings' followers; a few hundred at most wait (a window that
  // does not take them drops the oldest).
  std::mutex readingsMutex_;
  std::deque<AcceptedReading> readings_;
  ConsoleJournal journal_;
};

}  // namespace tavrin

Q_DECLARE_METATYPE(tavrin::SensorKind)
Q_DECLARE_METATYPE(tavrin::Banner)
