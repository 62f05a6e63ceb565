// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/link_harness.h"

#include "app/link_wiring.h"

#include "app/link_wiring.h"
#include "firmware/test_program.h"

namespace tavrin::test {

// Runs a real Link over the given ports and records what it reports, for a test to inspect. The
// callbacks append console lines, banners and button states under mutex_, and the accessors hand
// out copies under the same lock. Everything is connected before the link starts, so its first
// reports are recorded too. The waiting methods keep the caller's event loop turning while they
// check their condition.
LinkHarness::LinkHarness(std::vector<std::string> ports, std::chrono::milliseconds readTimeout,
                         const std::function<void(LinkOptions&)>& adjust) {
  LinkOptions options;
  options.scan.candidates = std::move(ports);
  options.scan.system = false;
  options.readTimeout = readTimeout;
  options.console = [this](const std::string& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
  };
  // Runs last, so a test can override any option set above; replacing the console leaves lines_
  // empty.
  if (adjust) adjust(options);
  link = std::make_unique<Link>(model, options);
  presentOnForm(*link, model);
  // Direct: recorded on the link thread in call order, before any queued delivery.
  QObject::connect(link.get(), &Link::bannerRequested, link.get(), [this](Banner state) {
    std::lock_guard lock(mutex_);
    banners_.push_back(state);
  }, Qt::DirectConnection);
  QObject::connect(link.get(), &Link::findButtonReady, link.get(), [this](bool ready) {
    std::lock_guard lock(mutex_);
    findButton_.push_back(ready);
  }, Qt::DirectConnection);
  link->start();
}

// The callbacks use this object, so the link is shut down while the mutex and the records still
// exist.
LinkHarness::~LinkHarness() { link->shutdown(); }

std::optional<Bytes> testPattern() {
  const auto pattern = firmware::testProgramBytes();
  return Bytes(pattern.begin(), pattern.end());
}

void quickSensorPauses(LinkOptions& options) { options.sensorPauseScale = kQuickPauseScale; }

std::vector<std::string> LinkHarness::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<Banner> LinkHarness::banners() const {
  std::lock_guard lock(mutex_);
  return banners_;
}

std::vector<bool> LinkHarness::findButton() const {
  std::lock_guard lock(mutex_);
  return findButton_;
}

bool LinkHarness::hasLine(const std::string& needle) const { return countLines(needle) > 0; }

int LinkHarness::countLines(const std::string& needle) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const auto& l : lines_)
    if (l.find(needle) != std::string::npos) ++n;
  return n;
}

// One lock covers all three lists, so no callback can record anything between the clears.
void LinkHarness::clearRecords() {
  std::lock_guard lock(mutex_);
  lines_.clear();
  banners_.clear();
  findButton_.clear();
}

// The condition is checked before the clock and once more after the timeout, so a zero timeout
// still gets a check and a late success counts.
bool LinkHarness::waitFor(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
  QElapsedTimer clock;
  clock.start();
  while (!pred()) {
    if (clock.elapsed() > timeout.count()) return pred();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(2);
  }
  return true;
}

bool LinkHarness::waitForLine(const std::string& needle, std::chrono::milliseconds timeout) {
  return waitFor([&] { return hasLine(needle); }, timeout);
}

// Searches everything since the last clearRecords(), so an earlier banner of the same state
// satisfies it at once.
bool LinkHarness::waitForBanner(Banner state, std::chrono::milliseconds timeout) {
  return waitFor([&] {
    const auto b = banners();
    return std::find(b.begin(), b.end(), state) != b.end();
  }, timeout);
}

// The result is the connection state when the wait ends, also when the timeout ended it with the
// link still busy.
bool LinkHarness::connect(std::chrono::milliseconds timeout) {
  link->FindCom();
  waitFor([&] { return !link->isBusy(); }, timeout);
  return link->isConnected();
}

void LinkHarness::pressInstall() { addInstallTask(*link, model); }

}  // namespace tavrin::test
