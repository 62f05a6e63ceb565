// SPDX-License-Identifier: GPL-3.0-or-later
// Addressed sensor timing against its physical limits, with the line's wire time emulated at
// 19200 baud:
//  - poll period against status exchange wire time + the 1 s sleep (goal: ratio <= 1.01);
//  - delay from the reply's last byte to the port read returning (goal: median < 2 ms);
//  - longest stall of the main thread's event loop during discovery and polling (goal < 20 ms).
// Prints figures; asserts nothing.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

#include "figure.h"
#include "app/link_wiring.h"
#include "connection/link.h"
#include "connection/qt_serial_port.h"
#include "protocol/addressed/frames.h"
#include "sim/addressed_sensor.h"
#include "ui/form_model.h"

using namespace tavrin;
using Clock = std::chrono::steady_clock;

namespace {

// Runs two measurements in turn against one simulated sensor started in main. The first drives a
// full link from the main event loop: console lines timestamp the status answers while a 1 ms
// timer records how late the loop gets round to it. The second opens the same port directly on a
// thread of its own, so the link has to be shut down before it begins. Both reduce their samples
// to medians and worst cases, and the exit code does not depend on the figures.
constexpr int kBaud = 19200;
// Enters only the limit computed below and does not set the link's own sleep, so the two have to
// agree for the ratio to mean anything.
constexpr auto kPollSleep = std::chrono::seconds(1);
// Covers the whole run of the event loop, discovery included, so a slow discovery leaves fewer
// periods to measure.
constexpr int kPollingMs = 12000;
constexpr int kReads = 60;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Takes a copy because it sorts. An even count averages the middle pair: {1, 2, 4, 10} gives 3.
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// `last` at -1 means no tick has been seen yet, so the first tick only sets the reference and
// records no gap.
struct StallMeter {
  QElapsedTimer clock;
  qint64 last = -1;
  double worstDiscoveryMs = 0;
  double worstPollingMs = 0;
};

// Poll period and event-loop stalls with the real link thread.
void measureLink(QCoreApplication& app, sim::AddressedSensor& sensor) {
  FormModel model;
  LinkOptions options;
  options.scan.candidates = {sensor.portName()};
  options.scan.system = false;
  std::mutex m;
  std::vector<Clock::time_point> answers;
  // Captures `m` and `answers` by reference, so both are declared before the link and outlive it.
  // Comparing rfind from position 0 with 0 is a prefix test.
  options.console = [&](const std::string& line) {
    if (line.rfind("status answer = ", 0) != 0) return;
    std::lock_guard lock(m);
    answers.push_back(Clock::now());
  };
  Link link(model, options);
  presentOnForm(link, model);

  StallMeter stalls;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setInterval(1);
  bool searching = true;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = stalls.clock.nsecsElapsed();
    if (stalls.last >= 0) {
      // A gap includes the timer's own 1 ms interval, so a loop that is never held up still shows
      // about 1 ms.
      const double gap = (now - stalls.last) / 1e6;
      double& worst = searching ? stalls.worstDiscoveryMs : stalls.worstPollingMs;
      worst = std::max(worst, gap);
    }
    stalls.last = now;
    // Cleared after the gap is recorded, so the interval in which the search ended still counts as
    // discovery. It is never set again.
    if (searching && !link.isBusy()) searching = false;
  });

  link.start();
  QElapsedTimer discovery;
  // Runs once the event loop does. Starting the ticks together with the search keeps the link's
  // idle state beforehand from passing for the end of discovery.
  QTimer::singleShot(0, &app, [&] {
    stalls.clock.start();
    tick.start();
    discovery.start();
    link.FindCom();
  });
  qint64 discoveryMs = -1;
  QTimer watch;
  watch.setInterval(5);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    // Keeps the first sighting only, to within the 5 ms watch interval; -1 is printed if the link
    // never connected.
    if (discoveryMs < 0 && link.isConnected()) discoveryMs = discovery.elapsed();
  });
  watch.start();
  QTimer::singleShot(kPollingMs, &app, &QCoreApplication::quit);
  app.exec();
  tick.stop();
  watch.stop();
  const bool connected = link.isConnected();
  link.shutdown();

  std::vector<double> periods;
  {
    // Five answers give three periods, starting with answers[2] - answers[1]; fewer than three
    // answers give none.
    std::lock_guard lock(m);
    // The first answer is the discovery poll; the worker's polls follow it.
    for (std::size_t i = 2; i < answers.size(); ++i) periods.push_back(ms(answers[i] - answers[i - 1]));
  }
  const double limit = ms(sim::wireTime(addressed::kQueryLength + addressed::kStatusReplyLength, kBaud)) +
                       ms(kPollSleep);
  std::printf("connected: %s, discovery took %lld ms\n", connected ? "yes" : "NO", static_cast<long long>(discoveryMs));
  if (!periods.empty()) {
    const double med = median(periods);
    const double worst = *std::max_element(periods.begin(), periods.end());
    std::printf("poll period: median %.2f ms, worst %.2f ms over %zu periods; limit %.2f ms "
                "(status wire time + 1 s sleep)\n",
                med, worst, periods.size(), limit);
    std::printf("poll period / limit: median %.4f, worst %.4f (goal <= 1.01)\n", med / limit, worst / limit);
    bench::figure("Addressed poll cycle", med, limit, "ms", 1.01);
  } else {
    std::printf("poll period: no polls recorded\n");
  }
  std::printf("event loop stall: discovery worst %.2f ms, polling worst %.2f ms (goal < 20 ms)\n",
              stalls.worstDiscoveryMs, stalls.worstPollingMs);
  bench::figure("window stall, discovery", stalls.worstDiscoveryMs, 16, "ms", 1.0);
  bench::figure("window stall, polling", stalls.worstPollingMs, 16, "ms", 1.0);
}

// Delay from the sensor's last reply byte to the port read returning, without the link.
void measureReadReturn(sim::AddressedSensor& sensor) {
  std::vector<double> delays;
  int early = 0;
  QThread* t = QThread::create([&] {
    QtSerialPort port;
    port.setPortName(sensor.portName());
    port.setBaudRate(kBaud);
    port.setReadTimeout(std::chrono::milliseconds(1000));
    std::string error;
    if (!port.open(&error)) {
      std::printf("cannot open %s: %s\n", sensor.portName().c_str(), error.c_str());
      return;
    }
    const Bytes request = addressed::queryFrame(sensor.address(), addressed::kStatus);
    for (int i = 0; i < kReads; ++i) {
      // Taken before the write, so that a changed stamp can be told to belong to this request's
      // reply.
      const auto before = sensor.lastReplyEnd();
      // Clears leftover input, which would otherwise be counted towards this reply's length.
      port.readAll();
      if (!port.write(request)) break;
      const auto reply = port.read(addressed::kStatusReplyLength);
      // Read before waiting for the stamp, so the wait adds nothing to the delay.
      const auto returned = Clock::now();
      if (!reply || reply->size() != addressed::kStatusReplyLength) continue;
      // The sensor stamps the reply just after writing it; wait for that stamp.
      auto end = sensor.lastReplyEnd();
      // Gives up after 100 sleeps of 100 us, about 10 ms; the read is then left out of the sample.
      for (int spin = 0; spin < 100 && end == before; ++spin) {
        QThread::usleep(100);
        end = sensor.lastReplyEnd();
      }
      if (end == before) continue;
      const double d = ms(returned - end);
      if (d < 0) ++early;  // the read returned before the stamp: no measurable delay
      // Early returns stay in the sample as zero: a stamp 0.05 ms after the return counts in
      // `early` and stores 0.
      delays.push_back(std::max(0.0, d));
    }
    port.close();
  });
  t->start();
  // Makes the thread's writes to `delays` and `early` visible here without a lock, and keeps the
  // captured locals alive until it ends.
  t->wait();
  delete t;
  if (delays.empty()) {
    std::printf("read return delay: no reads measured\n");
    return;
  }
  std::printf("read return delay after the last reply byte: median %.3f ms, worst %.3f ms over %zu reads, "
              "%d returned before the sensor's stamp (goal: median < 2 ms)\n",
              median(delays), *std::max_element(delays.begin(), delays.end()), delays.size(), early);
  bench::figure("read return delay", median(delays), 2, "ms", 1.0);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  sim::AddressedSensor sensor(1, 195);
  sensor.setWireTime(true);
  if (!sensor.start()) {
    std::printf("cannot create a pseudo-terminal\n");
    return 1;
  }
  std::printf("Addressed sensor at %d baud with wire time, on %s\n", kBaud, sensor.portName().c_str());
  measureLink(app, sensor);
  measureReadReturn(sensor);
  return 0;
}
