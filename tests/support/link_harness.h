// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the real link thread against simulated sensors: records console lines and banner
// states as the link emits them, and waits for conditions while the Qt event loop runs.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "connection/link.h"
#include "ui/form_model.h"

namespace tavrin::test {

// The project's test pattern as a restore's program, named wherever a test restores.
std::optional<Bytes> testPattern();

// What is left of the pauses a sensor asks for (a write's settle, the waits around an
// address change) in tests that wait through them without measuring them.
inline constexpr double kQuickPauseScale = 0.05;
// An `adjust` for LinkHarness: the sensors' pauses scaled by kQuickPauseScale. Read timeouts
// and the polling worker's sleep between polls stay as they are.
void quickSensorPauses(LinkOptions& options);

class LinkHarness {
 public:
  // `ports` are the only candidates the scan tries; the machine's own ports never are.
  explicit LinkHarness(std::vector<std::string> ports,
                       std::chrono::milliseconds readTimeout = std::chrono::milliseconds(1000),
                       const std::function<void(LinkOptions&)>& adjust = {});
  ~LinkHarness();

  FormModel model;
  std::unique_ptr<Link> link;

  std::vector<std::string> lines() const;
  std::vector<Banner> banners() const;
  // Colours the find button was given, in order: true ready (blue), false grey.
  std::vector<bool> findButton() const;
  bool hasLine(const std::string& needle) const;
  // Lines containing needle, counted.
  int countLines(const std::string& needle) const;
  void clearRecords();

  // Processes events until pred holds or the timeout passes; returns pred(). The timeouts
  // are deadlines for something that must happen, not expected durations: generous, so a
  // busy machine (sanitizers, parallel tests) still passes, and a passing wait ends at once.
  bool waitFor(const std::function<bool()>& pred,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(60000));
  bool waitForLine(const std::string& needle,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(60000));
  bool waitForBanner(Banner state, std::chrono::milliseconds timeout = std::chrono::milliseconds(60000));
  // Presses the find button and waits until the search has ended; true when connected.
  bool connect(std::chrono::milliseconds timeout = std::chrono::milliseconds(60000));
  std::string field(Field f) const { return model.get(f); }
  // The settings tab's "Установить": the write of what the form holds now.
  void pressInstall();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::vector<Banner> banners_;
  std::vector<bool> findButton_;
};

}  // namespace tavrin::test
