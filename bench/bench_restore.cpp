// SPDX-License-Identifier: GPL-3.0-or-later
// Firmware restore timing against its physical limit, with the line's wire time emulated at
// 19200 baud and the bootloader's erase and programming times set to zero:
//  - sending the image against the wire time of its 141 elements and their one-byte replies
//    (goal: ratio <= 1.03, each element one round trip and nothing more);
//  - longest stall of the window's event loop from the press to the reconnection (goal < 16 ms).
// Runs the real window, link thread and restore. Prints figures; asserts nothing.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

#include "figure.h"
#include "app/link_wiring.h"
#include "app/main_window.h"
#include "app/theme.h"
#include "connection/credentials.h"
#include "connection/link.h"
#include "firmware/test_program.h"
#include "firmware/restore.h"
#include "protocol/bootloader/image.h"
#include "sim/bootloader_device.h"
#include "ui/form_model.h"

using namespace tavrin;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kBaud = 19200;
constexpr int kRuns = 3;
constexpr int kRunTimeoutMs = 30000;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The project's test pattern: the simulated bootloader takes it, never a real sensor.
Bytes testProgram() {
  const auto pattern = firmware::testProgramBytes();
  return Bytes(pattern.begin(), pattern.end());
}

// Wire time of every element and its one-byte reply at the line's baud rate.
double imageWireTimeMs() {
  const auto image = bootloader::buildImage(firmware::testProgramBytes());
  if (!image) return 0;
  std::chrono::microseconds total{0};
  for (const Bytes& e : *image) total += sim::wireTime(e.size() + bootloader::kReplyLength, kBaud);
  return ms(total);
}

struct Run {
  bool completed = false;
  double sendingMs = 0;    // first element printed to the last reply printed
  double wholeMs = 0;      // press to "Подключен"
  double worstStallMs = 0; // the window's event loop
  // Where the worst stall fell: before the first element, while sending, or in the
  // reconnection after the last reply.
  const char* worstStallPhase = "";
  double sendingStallMs = 0;  // the worst stall while the elements went out
};

Run measureOnce(QApplication& app) {
  Run run;
  sim::BootloaderDevice device(1, 195);
  device.setEraseTime(std::chrono::microseconds(0));
  device.setBlockProgramTime(std::chrono::microseconds(0));
  device.setWireTime(true);
  if (!device.start()) {
    std::printf("cannot create a pseudo-terminal\n");
    return run;
  }

  // Times of the lines that frame the sending: the first element and the go command's reply.
  std::mutex m;
  Clock::time_point flashing{}, firstElement{}, lastReply{};
  std::size_t replies = 0;
  const std::size_t elements = bootloader::kImageElementCount;
  LinkOptions options;
  options.scan.candidates = {device.portName()};
  options.scan.system = false;
  options.console = [&](const std::string& line) {
    const auto now = Clock::now();
    std::lock_guard lock(m);
    if (line == "Прошиваем") {
      flashing = now;
    } else if (flashing != Clock::time_point{} && firstElement == Clock::time_point{}) {
      firstElement = now;
    } else if (line.rfind("answer = ", 0) == 0 && ++replies == elements) {
      lastReply = now;
    }
  };

  FormModel model;
  Link link(model, options);
  presentOnForm(link, model);
  MainWindow window(model, link);
  link.start();
  window.show();

  QElapsedTimer clock;
  qint64 last = -1;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setInterval(1);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    if (last >= 0) {
      const double stall = (now - last) / 1e6;
      const auto at = Clock::now();
      std::lock_guard lock(m);
      const bool started = firstElement != Clock::time_point{} && firstElement < at;
      const bool sent = lastReply != Clock::time_point{} && lastReply < at;
      if (started && !sent) run.sendingStallMs = std::max(run.sendingStallMs, stall);
      if (stall > run.worstStallMs) {
        run.worstStallMs = stall;
        run.worstStallPhase = !started ? "before sending" : sent ? "reconnecting" : "sending";
      }
    }
    last = now;
  });
  bool connectedShown = false;
  QObject::connect(&link, &Link::bannerRequested, &window, [&](Banner b) {
    if (b != Banner::Connected) return;
    connectedShown = true;
    run.wholeMs = clock.nsecsElapsed() / 1e6;
    app.quit();
  });

  QTimer::singleShot(0, &window, [&] {
    model.set(Field::comFWUP, device.portName());
    clock.start();
    tick.start();
    firmware::passok(link, model, servicePassword(), [] { return std::optional<Bytes>(testProgram()); });
  });
  QTimer::singleShot(kRunTimeoutMs, &app, &QCoreApplication::quit);
  app.exec();
  tick.stop();
  link.shutdown();

  std::lock_guard lock(m);
  run.completed = connectedShown && lastReply != Clock::time_point{};
  if (run.completed) run.sendingMs = ms(lastReply - firstElement);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  theme::set_app_style(app);
  const double limit = imageWireTimeMs();
  std::printf("Restore over the simulated bootloader at %d baud with wire time, erase and programming "
              "times zero; %zu elements\n",
              kBaud, bootloader::kImageElementCount);
  std::printf("wire-time limit of the elements and their replies: %.1f ms\n", limit);
  std::vector<double> ratios;
  double worstStall = 0;
  for (int i = 1; i <= kRuns; ++i) {
    const Run r = measureOnce(app);
    if (!r.completed) {
      std::printf("run %d: the restore did not complete\n", i);
      continue;
    }
    const double ratio = r.sendingMs / limit;
    ratios.push_back(ratio);
    worstStall = std::max(worstStall, r.worstStallMs);
    std::printf("run %d: sending %.1f ms, ratio %.4f; press to \"Подключен\" %.1f ms; window stall worst %.2f ms "
                "(%s), while sending %.2f ms\n",
                i, r.sendingMs, ratio, r.wholeMs, r.worstStallMs, r.worstStallPhase, r.sendingStallMs);
  }
  if (!ratios.empty()) {
    std::sort(ratios.begin(), ratios.end());
    std::printf("sending / wire-time limit: best %.4f, median %.4f, worst %.4f (goal <= 1.03)\n", ratios.front(),
                ratios[ratios.size() / 2], ratios.back());
    std::printf("window event-loop stall during a restore: worst %.2f ms (goal < 16 ms)\n", worstStall);
    bench::figure("restore sending", limit * ratios[ratios.size() / 2], limit, "ms", 1.03);
    bench::figure("window stall, restore", worstStall, 16, "ms", 1.0);
  }
  return 0;
}
