// SPDX-License-Identifier: GPL-3.0-or-later
// The link thread as tavrin-cli uses it: the same Link, discovery and drivers as the window,
// with no polling worker after connecting; each operation is a job posted to the link
// thread and waited for.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/exit_status.h"
#include "connection/link.h"

namespace tavrin::cli {

class SensorLink {
 public:
  // `interrupted`, when set, makes every wait give up (SIGINT during --watch). `console`,
  // when given, takes the link's console lines instead of standard error (--quiet still
  // drops them).
  SensorLink(const CliOptions& options, const std::atomic<bool>* interrupted,
             std::function<void(const std::string&)> console = {});
  ~SensorLink();

  // Searches as the find button does, or with --address connects to the sensor at that
  // address on a shared line. Ok when connected; otherwise NoPort (the port does not open),
  // ExchangeFailed (the line failed) or NoSensor (silence), with `why` saying so.
  ExitStatus connect(std::string* why);
  // Runs `work` on the link thread once what was posted before has ended, and gives its
  // result. Empty when the wait was interrupted.
  template <class T>
  std::optional<T> call(std::function<T(LinkContext&)> work) {
    const auto done = link_->call<T>("команда", std::move(work));
    for (;;) {
      if (auto value = done->waitFor(std::chrono::milliseconds(20))) return value;
      if (interrupted_ && interrupted_->load()) {
        // Stops the job at its next pause or exchange and waits for it: what it refers to
        // stays alive until it has ended.
        link_->shutdown();
        return std::nullopt;
      }
    }
  }

  Link& link() { return *link_; }
  // The port the last connection was made on.
  const std::string& port() const { return port_; }

 private:
  const std::atomic<bool>* interrupted_;
  std::optional<int> address_;
  SearchRequest search_;  // every port of the scan, at --speed
  std::string port_;
  std::unique_ptr<Link> link_;
};

// The error line of an exchange that failed, from what its outcome says the line did.
std::string lineFailure(const Reason& why);

}  // namespace tavrin::cli
