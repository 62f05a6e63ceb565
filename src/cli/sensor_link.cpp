#include "cli/sensor_link.h"

#include <condition_variable>
#include <cstdio>
#include <thread>

namespace tavrin::cli {

SensorLink::SensorLink(const CliOptions& options, CliForm& form, const std::atomic<bool>* interrupted,
                       std::function<void(const std::string&)> console)
    : interrupted_(interrupted) {
  LinkOptions linkOptions;
  linkOptions.scan.candidates = options.ports;
  linkOptions.scan.system = !options.noScan;
  linkOptions.pollAfterConnect = false;
  const bool quiet = options.quiet;
  // Standard output holds results only.
  linkOptions.console = [quiet, console = std::move(console)](const std::string& line) {
    if (quiet) return;
    if (console) return console(line);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
  };
  link_ = std::make_unique<Link>(form, linkOptions);
  QObject::connect(link_.get(), &Link::bannerRequested, link_.get(), [this](Banner state) {
    if (state == Banner::Stabilized) stable_ = true;
    if (state == Banner::Stabilizing) stable_ = false;
    std::lock_guard lock(mutex_);
    banners_.push_back(state);
  }, Qt::DirectConnection);
  if (options.speed) link_->changeEntrySpeedCom(std::to_string(*options.speed));
  link_->start();
}

SensorLink::~SensorLink() { link_->shutdown(); }

ExitStatus SensorLink::connect(std::string* why) {
  const std::size_t from = bannerCount();
  link_->FindCom();
  // Discovery runs first; this empty job ends after it.
  if (!run([](LinkContext&) {})) {
    *why = "interrupted";
    return Internal;
  }
  if (link_->isConnected()) return Ok;
  const auto shown = bannersSince(from);
  if (std::find(shown.begin(), shown.end(), Banner::NoPorts) != shown.end()) {
    *why = "no port to try: none of the ports opens";
    return NoPort;
  }
  *why = "no sensor answered on the ports tried";
  return NoSensor;
}

bool SensorLink::run(std::function<void(LinkContext&)> work) {
  // Shared with the job: an interrupted wait returns while the job may still run.
  struct Done {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
  };
  auto done = std::make_shared<Done>();
  link_->post(Job{"команда", Job::Kind::Normal, [work = std::move(work), done](LinkContext& link) {
                    work(link);
                    std::lock_guard lock(done->m);
                    done->done = true;
                    done->cv.notify_all();
                  }});
  std::unique_lock lock(done->m);
  while (!done->done) {
    if (interrupted_ && interrupted_->load()) {
      lock.unlock();
      // Stops the job at its next pause or exchange and waits for it: what it refers to
      // stays alive until it has ended.
      link_->shutdown();
      return false;
    }
    done->cv.wait_for(lock, std::chrono::milliseconds(20));
  }
  return true;
}

std::size_t SensorLink::bannerCount() const {
  std::lock_guard lock(mutex_);
  return banners_.size();
}

std::vector<Banner> SensorLink::bannersSince(std::size_t from) const {
  std::lock_guard lock(mutex_);
  if (from >= banners_.size()) return {};
  return {banners_.begin() + static_cast<std::ptrdiff_t>(from), banners_.end()};
}

}  // namespace tavrin::cli
