// SPDX-License-Identifier: GPL-3.0-or-later
// tavrin-cli status against a simulated Addressed sensor with wire time emulated at 19200
// baud: from starting the process to its printed reading, against the physical floor of
// discovery (measured with the link in this process) plus one status poll's wire time plus
// 50 ms for starting a process. Prints figures; asserts nothing.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "figure.h"
#include "app/link_wiring.h"
#include "connection/link.h"
#include "protocol/addressed/frames.h"
#include "sim/addressed_sensor.h"
#include "ui/form_model.h"

using namespace tavrin;

namespace {

constexpr int kBaud = 19200;
constexpr int kRuns = 5;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Discovery alone, in this process, with no polling after it.
double discoveryMs(const std::string& port) {
  FormModel model;
  LinkOptions options;
  options.scan.candidates = {port};
  options.scan.system = false;
  options.pollAfterConnect = false;
  options.console = [](const std::string&) {};
  Link link(model, options);
  presentOnForm(link, model);
  link.start();
  QElapsedTimer clock;
  clock.start();
  link.FindCom();
  while (link.isBusy() && clock.elapsed() < 10000) QThread::usleep(200);
  const double ms = clock.nsecsElapsed() / 1e6;
  const bool connected = link.isConnected();
  link.shutdown();
  return connected ? ms : -1;
}

// From the process's start to its first line on standard output.
double statusMs(const std::string& port, QByteArray* line) {
  QProcess p;
  QElapsedTimer clock;
  clock.start();
  p.start(TAVRIN_CLI_PATH, {"status", "--no-scan", "--port", QString::fromStdString(port), "--quiet"});
  while (!p.canReadLine() && p.state() != QProcess::NotRunning) p.waitForReadyRead(1);
  const double ms = clock.nsecsElapsed() / 1e6;
  *line = p.readLine().trimmed();
  p.waitForFinished(10000);
  return p.exitCode() == 0 ? ms : -1;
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
  std::printf("tavrin-cli status, Addressed sensor at %d baud with wire time, on %s\n", kBaud, sensor.portName().c_str());
  std::vector<double> discovery, status;
  QByteArray line;
  for (int i = 0; i < kRuns; ++i) {
    discovery.push_back(discoveryMs(sensor.portName()));
    status.push_back(statusMs(sensor.portName(), &line));
  }
  const double poll = std::chrono::duration<double, std::milli>(
                          sim::wireTime(addressed::kQueryLength + addressed::kStatusReplyLength, kBaud))
                          .count();
  const double goal = median(discovery) + poll + 50.0;
  std::printf("printed: %s\n", line.constData());
  std::printf("discovery in process: median %.1f ms over %d runs\n", median(discovery), kRuns);
  std::printf("one status poll on the wire: %.1f ms\n", poll);
  std::printf("status, process start to printed reading: median %.1f ms, worst %.1f ms over %d runs\n", median(status),
              *std::max_element(status.begin(), status.end()), kRuns);
  std::printf("goal: discovery + one poll + 50 ms = %.1f ms; median / goal = %.3f (goal <= 1)\n", goal,
              median(status) / goal);
  bench::figure("tavrin-cli status", median(status), goal, "ms", 1.0);
  return 0;
}
