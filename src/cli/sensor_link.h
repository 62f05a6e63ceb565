// The link thread as tavrin-cli uses it: the same Link, discovery and drivers as the window,
// with no polling worker after connecting; each operation is a job posted to the link
// thread and waited for.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cli/cli_form.h"
#include "cli/cli_options.h"
#include "cli/exit_status.h"
#include "connection/link.h"

namespace tavrin::cli {

class SensorLink {
 public:
  // `interrupted`, when set, makes every wait give up (SIGINT during --watch). `console`,
  // when given, takes the link's console lines instead of standard error (--quiet still
  // drops them).
  SensorLink(const CliOptions& options, CliForm& form, const std::atomic<bool>* interrupted,
             std::function<void(const std::string&)> console = {});
  ~SensorLink();

  // Searches as the find button does. Ok when connected; NoPort or NoSensor otherwise, with
  // `why` saying so.
  ExitStatus connect(std::string* why);
  // Runs `work` on the link thread once what was posted before has ended. False when the
  // wait was interrupted.
  bool run(std::function<void(LinkContext&)> work);

  Link& link() { return *link_; }
  // Banner states shown since `from` (an earlier bannerCount()).
  std::size_t bannerCount() const;
  std::vector<Banner> bannersSince(std::size_t from) const;
  // The last stabilisation banner said the reading has settled.
  bool stable() const { return stable_.load(); }

 private:
  const std::atomic<bool>* interrupted_;
  std::unique_ptr<Link> link_;
  mutable std::mutex mutex_;
  std::vector<Banner> banners_;
  std::atomic<bool> stable_{false};
};

}  // namespace tavrin::cli
