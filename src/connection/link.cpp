// SPDX-License-Identifier: GPL-3.0-or-later
#include "connection/link.h"

#include <QDateTime>
#include <QThread>
#include <algorithm>

#include "connection/console_log.h"
#include "connection/discovery.h"
#include "connection/polling.h"
#include "connection/port_list.h"
#include "connection/port_by_name.h"
#include "protocol/sensor_family.h"

namespace tavrin {

Link::Link(FormAccess& form, LinkOptions options, QObject* parent) : Link(&form, std::move(options), parent) {}

// With a null form, searchRequest() returns the default request and changeEntrySpeedCom() does
// nothing, so such a link works without any window.
Link::Link(LinkOptions options, QObject* parent) : Link(nullptr, std::move(options), parent) {}

// Members are built in declaration order: options_ comes before sensor_, so the driver factory is
// read from the options already moved in, not from the emptied parameter.
Link::Link(FormAccess* form, LinkOptions options, QObject* parent)
    : QObject(parent),
      form_(form),
      options_(std::move(options)),
      sensor_(*this, options_.makeDriver) {
  sensor_.setPauseScale(options_.sensorPauseScale);
  // Queued signals carry these types between threads, and Qt looks them up by the full name used
  // in the signal declarations.
  qRegisterMetaType<tavrin::SensorKind>("tavrin::SensorKind");
  qRegisterMetaType<tavrin::Banner>("tavrin::Banner");
}

Link::~Link() { shutdown(); }

void Link::start() {
  if (thread_) return;
  thread_ = QThread::create([this] { run(); });
  thread_->start();
}

void Link::shutdown() {
  // Lets the destructor follow an explicit shutdown() without a second join.
  if (!thread_) return;
  {
    // Closing is set under the queue's lock so that it cannot fall between a waiter's check and
    // its sleep, where the wake-up would be lost.
    std::lock_guard lock(jobsMutex_);
    linkState_.beginClosing();
  }
  wake_.notify_all();
  // Returns only after the running job has returned. Jobs still queued are dropped, since run()
  // tests for closing before it takes the next one.
  thread_->wait();
  // QThread's own join is invisible to ThreadSanitizer; this hand-over states the order of
  // what the link thread wrote and what is torn down here.
  while (!linkState_.ended()) QThread::yieldCurrentThread();
  delete thread_;
  thread_ = nullptr;
}

// ---- requests -----------------------------------------------------------------------

bool Link::post(Job job) {
  {
    // One lock covers both the check and the hold, so two threads cannot each get an exclusive job
    // in. Normal jobs pass even while the port is held and wait their turn in the queue.
    std::lock_guard lock(jobsMutex_);
    if (linkState_.exclusiveHeld() && job.kind != Job::Kind::Normal) {
      trouble(heldOffLine(job.name));
      return false;
    }
    if (job.kind == Job::Kind::Exclusive) {
      linkState_.holdExclusive();
      // Kept for heldOffLine(), which names the holder when a later job is refused.
      exclusiveName_ = job.name;
    }
    jobs_.push_back(std::move(job));
  }
  wake_.notify_all();
  return true;
}

bool Link::heldOff(const std::string& what) {
  std::lock_guard lock(jobsMutex_);
  if (!linkState_.exclusiveHeld()) return false;
  trouble(heldOffLine(what));
  return true;
}

bool Link::FindCom() {
  if (state_.connected() || linkState_.searching()) return false;
  if (heldOff(discoveryJob().name)) return false;
  // Busy from the moment the search is asked for, so a second press is ignored.
  if (!linkState_.beginSearch()) return false;
  // The form is read here, on the caller's thread; the job carries its own copy, so later edits of
  // the form do not reach a search already posted.
  return post(searchJob(searchRequest()));
}

SearchRequest Link::searchRequest() const {
  if (!form_) return {};
  return SearchRequest{form_->get(Field::valueCOM), connectingSpeedOf(form_->get(Field::VarComSpeed))};
}

bool Link::connectAt(std::string port, uint8_t address) {
  if (state_.connected() || linkState_.searching()) return false;
  if (heldOff(discoveryJob().name)) return false;
  if (!linkState_.beginSearch()) return false;
  return post(Job{kDiscoveryJobName, Job::Kind::Normal, [this, port = std::move(port), address](LinkContext& link) {
                    tavrin::connectAt(link, port, address);
                    linkState_.endSearch();
                  }});
}

void Link::LisCOM() {
  // Held off while a search holds the port, like the find button, and said so.
  if (linkState_.searching()) {
    trouble(portListJob().name + ": отказано, идёт поиск устройства");
    return;
  }
  post(portListJob());
}

bool Link::stopBootloaderWait() { return linkState_.askToEndBootloaderWait(); }

void Link::addTask(TaskRequest request) {
  if (!state_.connected()) return;
  tasks_.push(std::move(request));
}

void Link::changeEntrySpeedCom(const std::string& speed) {
  if (!form_) return;
  form_->set(Field::textComSpeed, speed);
  // This is the field searchRequest() reads, so the new speed counts from the next search on.
  form_->set(Field::VarComSpeed, speed);
}

// ---- context ------------------------------------------------------------------------

void Link::setConnected(bool connected) {
  // The exchange gives back the previous value, so repeating the same state emits nothing.
  if (state_.exchangeConnected(connected) != connected) emit connectedChanged(connected);
}

void Link::console(const std::string& line) {
  journal_.add(line);
  if (options_.console) {
    options_.console(line);
    return;
  }
  printConsoleLine(line);
}

void Link::trouble(const std::string& line) {
  // Added before reasonAdded() is emitted, so a follower that reacts at once already finds the
  // line.
  journal_.add(line, true);
  if (options_.console)
    options_.console(line);
  else
    printConsoleLine(line);
  emit reasonAdded();
}

void Link::announceReading(const Reading& reading) {
  AcceptedReading a;
  a.ms = QDateTime::currentMSecsSinceEpoch();
  a.kind = state_.kind();
  a.address = sensorAddress(a.kind, state_.messageAdr());
  a.reading = reading;
  bool wasEmpty = false;
  {
    std::lock_guard lock(readingsMutex_);
    constexpr std::size_t kMostWaiting = 600;
    // At 600 waiting the oldest goes first, so the 601st reading leaves 600 in the queue.
    if (readings_.size() >= kMostWaiting) readings_.pop_front();
    // Noted before the push and acted on after the lock is released, so a follower called directly
    // by the signal can enter takeReadings() without blocking on this mutex.
    wasEmpty = readings_.empty();
    readings_.push_back(std::move(a));
  }
  // One notice for a run of readings: the follower takes them all.
  if (wasEmpty) emit readingsWaiting();
}

std::vector<AcceptedReading> Link::takeReadings() {
  std::lock_guard lock(readingsMutex_);
  std::vector<AcceptedReading> out(std::make_move_iterator(readings_.begin()), std::make_move_iterator(readings_.end()));
  // Emptying the queue is also what makes the next reading send a new notice.
  readings_.clear();
  return out;
}

void Link::announcePorts(const std::vector<std::string>& ports) {
  QStringList list;
  for (const auto& p : ports) list << QString::fromStdString(p);
  emit portsListed(list);
}

std::string Link::heldOffLine(const std::string& what) const {
  return what + ": отказано, порт занят (" + exclusiveName_ + ")";
}

Job Link::searchJob(SearchRequest request) {
  Job job = discoveryJob(std::move(request));
  // The capture takes the original function before job.run is overwritten. The search ends before
  // the polling job starts, because that job is only queued while this one runs.
  job.run = [this, run = std::move(job.run)](LinkContext& link) {
    run(link);
    linkState_.endSearch();
  };
  return job;
}

void Link::handOverToPolling() {
  if (!options_.pollAfterConnect) return;
  {
    std::lock_guard lock(jobsMutex_);
    // Put at the front, so polling starts ahead of jobs queued during the search.
    jobs_.push_front(pollingJob());
  }
  wake_.notify_all();
}

bool Link::pause(std::chrono::milliseconds duration) {
  // A fixed deadline keeps served jobs from stretching the pause: in a 500 ms pause, a job that
  // starts at 200 ms and takes 100 leaves 200 to wait. Only a job that outlasts the deadline makes
  // the pause longer.
  const auto deadline = std::chrono::steady_clock::now() + duration;
  for (;;) {
    {
      std::unique_lock lock(jobsMutex_);
      const bool woken = wake_.wait_until(lock, deadline, [this] {
        return linkState_.closing() || std::any_of(jobs_.begin(), jobs_.end(),
                                           [](const Job& j) { return j.kind == Job::Kind::AtOnce; });
      });
      // Tested before the timeout, so a pause that runs out while the link is closing still
      // returns false.
      if (linkState_.closing()) return false;
      if (!woken) return true;
    }
    // The port list is refreshed at once, even while a task waits; its next exchange then
    // finds the port closed.
    serveAtOnceJobs();
  }
}

std::optional<Job> Link::takeAtOnceJob() {
  std::lock_guard lock(jobsMutex_);
  const auto it = std::find_if(jobs_.begin(), jobs_.end(), [](const Job& j) { return j.kind == Job::Kind::AtOnce; });
  if (it == jobs_.end()) return std::nullopt;
  // Only the first at-once job leaves the queue; the others keep their order, and normal jobs
  // ahead of it stay where they are.
  Job job = std::move(*it);
  jobs_.erase(it);
  return job;
}

void Link::serveAtOnceJobs() {
  // An at-once job that itself reaches this call returns here, and the outer loop takes the
  // remaining ones, so they never nest.
  if (servingAtOnce_) return;
  servingAtOnce_ = true;
  while (auto job = takeAtOnceJob()) runJob(*job);
  servingAtOnce_ = false;
}

// ---- the link thread ----------------------------------------------------------------

void Link::run() {
  // Every wait of the port ends as soon as the link is closing.
  auto ser = std::make_unique<PortByName>(StopSignal([this] { return linkState_.closing(); }));
  ser_ = std::make_unique<LinkPort>(std::move(ser), options_.readTimeout, options_.scan);
  for (;;) {
    Job job;
    {
      std::unique_lock lock(jobsMutex_);
      // The condition is checked before sleeping, so jobs posted before start() are found too.
      wake_.wait(lock, [this] { return linkState_.closing() || !jobs_.empty(); });
      if (linkState_.closing()) break;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs without the lock, since the job may itself queue work, as handOverToPolling() does.
    runJob(job);
  }
  // The port and the driver are released on this thread before the end is marked, because
  // shutdown() waits for that mark before teardown goes on.
  ser_->close();
  sensor_.dropDriver();
  ser_.reset();
  linkState_.markEnded();
}

void Link::runJob(Job& job) {
  if (job.kind == Job::Kind::Exclusive) presenter().showLinkEvent(LinkEvent::PortHeld);
  if (job.run) job.run(*this);
  if (job.kind == Job::Kind::Exclusive) {
    std::lock_guard lock(jobsMutex_);
    // The finished job has already left the queue, so the scan finds only another one waiting. The
    // lock keeps post() from adding a job between the scan and the change of state.
    linkState_.exclusiveEnded(
        std::any_of(jobs_.begin(), jobs_.end(), [](const Job& j) { return j.kind == Job::Kind::Exclusive; }));
  }
}

}  // namespace tavrin
