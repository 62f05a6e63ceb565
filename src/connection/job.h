// SPDX-License-Identifier: GPL-3.0-or-later
// Work the link thread runs for the window, the restore or a command-line program, and
// the narrow context it runs in. The link thread runs one job at a time and stays the only
// code that touches the port.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "connection/connection_state.h"
#include "connection/link_port.h"
#include "connection/link_state.h"
#include "connection/result_presenter.h"
#include "connection/task_queue.h"
#include "protocol/form_fields.h"
#include "protocol/vocabulary.h"

namespace tavrin {

class SensorSession;

class LinkContext {
 public:
  virtual ~LinkContext() = default;

  // The port `ser`, owned by the link thread, and the candidate ports.
  virtual LinkPort& port() = 0;
  // Sleeps; false at once when the program is closing. Jobs that run at once (the
  // port-list refresh) run inside it.
  virtual bool pause(std::chrono::milliseconds duration) = 0;
  virtual bool stopping() const = 0;
  // Where the restore, which runs as an exclusive job, stands.
  using RestorePhase = tavrin::RestorePhase;
  virtual void setRestorePhase(RestorePhase phase) = 0;
  // True once per request to stop the exclusive job running now: to end the restore's wait
  // for the bootloader, to stop a bus scan.
  virtual bool stopRequested() = 0;
  // An exclusive job waits for the port: the polling worker lets the connection go for it.
  virtual bool exclusiveJobWaiting() const = 0;
  // Runs the at-once jobs waiting now; called before each exchange.
  virtual void serveAtOnceJobs() = 0;

  // Connection state and the task queue.
  virtual ConnectionState& state() = 0;
  // Sets `Connect` and tells the window when it changed.
  virtual void setConnected(bool connected) = 0;
  virtual TaskQueue& tasks() = 0;
  // The session the sensor drivers talk through, and the driver of the recognised kind.
  virtual SensorSession& sensor() = 0;
  // Where polls and tasks show their results.
  virtual ResultPresenter& presenter() = 0;

  // The console, and what the window is told beyond the presenter.
  virtual void console(const std::string& line) = 0;
  // A console line that says why something did not happen.
  virtual void trouble(const std::string& line) { console(line); }
  // A kind was recognised: the window lays its tabs out for it (changeintrf).
  virtual void announceKind(SensorKind kind) = 0;
  // An accepted poll's reading, for whoever follows the readings (the graph, a recording).
  virtual void announceReading(const Reading& reading) = 0;
  // A fresh port list for the service tab's chooser.
  virtual void announcePorts(const std::vector<std::string>& ports) = 0;

  // A completed connection: the polling worker runs once the current job has ended, unless
  // the program (a command-line one) runs one-shot jobs instead.
  virtual void handOverToPolling() = 0;
};

struct Job {
  enum class Kind {
    Normal,
    // Runs at the running job's next pause or exchange (the port-list refresh).
    AtOnce,
    // Holds off discovery, the refresh and other exclusive jobs while it runs (the restore).
    Exclusive,
  };
  // How console lines name it: "поиск устройства", "обновление списка портов", ...
  std::string name;
  Kind kind = Kind::Normal;
  std::function<void(LinkContext&)> run;
};

// The result of a job, handed from the link thread to whoever posted it.
template <class T>
class Completion {
 public:
  void set(T value) {
    {
      std::lock_guard lock(mutex_);
      value_ = std::move(value);
    }
    ready_.notify_all();
  }
  // The result once the job has run; empty when `timeout` passed first.
  std::optional<T> waitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    ready_.wait_for(lock, timeout, [this] { return value_.has_value(); });
    return value_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::optional<T> value_;
};

}  // namespace tavrin
