// SPDX-License-Identifier: GPL-3.0-or-later
// A long soak: polling through the window (offscreen unless a display is given) with faults
// on the line, drops and reconnections included, for N minutes (argument, 10 by default).
// Prints resident memory, threads and open files each minute against the first minute, and
// the process's CPU share while connected and polling undisturbed (goal: well under 1 %:
// one 4-byte exchange a second). Asserts nothing.
//   bench_soak [MINUTES]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

#include "app/link_wiring.h"
#include "support/proc_self.h"
#include "app/main_window.h"
#include "process_clock.h"
#include "connection/link.h"
#include "sim/addressed_sensor.h"
#include "ui/form_model.h"

using namespace tavrin;
using namespace std::chrono_literals;

namespace {

using test::footprint;
using Footprint = test::ProcessFootprint;

using bench::cpuSeconds;
using bench::runFor;

bool waitFor(const std::function<bool()>& pred, qint64 ms) {
  QElapsedTimer t;
  t.start();
  while (!pred() && t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return pred();
}

bool isStatus(const Bytes& f) { return f.size() == 4 && f[2] == 0xF0; }

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int minutes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

  // The port name survives the sensor: a link to whichever pseudo-terminal serves now.
  const std::string slot = QDir::temp().filePath(QStringLiteral("tavrin-soak-%1").arg(::getpid())).toStdString();
  std::unique_ptr<sim::AddressedSensor> sensor;
  const auto replaceSensor = [&] {
    sensor.reset();
    ::unlink(slot.c_str());
    sensor = std::make_unique<sim::AddressedSensor>(1, 195);
    sensor->start();
    [[maybe_unused]] int rc = ::symlink(sensor->portName().c_str(), slot.c_str());
  };
  replaceSensor();

  FormModel model;
  LinkOptions options;
  options.scan.system = false;
  options.scan.candidates = {slot};
  options.console = [](const std::string&) {};
  Link link(model, options);
  presentOnForm(link, model);
  MainWindow window(model, link);
  link.start();
  window.show();
  const auto connect = [&] {
    waitFor([&] { return !link.isBusy(); }, 20000);
    link.FindCom();
    waitFor([&] { return link.isBusy(); }, 2000);
    return waitFor([&] { return !link.isBusy() && link.isConnected(); }, 20000);
  };
  if (!connect()) {
    std::printf("no connection\n");
    return 1;
  }

  // CPU share while connected and polling, nothing else happening.
  runFor(2000);
  const double cpu0 = cpuSeconds();
  QElapsedTimer wall;
  wall.start();
  runFor(30000);
  const double share = (cpuSeconds() - cpu0) / (static_cast<double>(wall.elapsed()) / 1000.0);
  std::printf("CPU share while connected and polling: %.3f %% of one core (goal < 1 %%)\n", share * 100);

  const sim::FaultKind faults[] = {sim::FaultKind::WrongCrc, sim::FaultKind::WrongHeader, sim::FaultKind::Split,
                                   sim::FaultKind::Cut,      sim::FaultKind::Garbage,     sim::FaultKind::Silence,
                                   sim::FaultKind::HangUp};
  std::printf("%-8s %10s %8s %8s %8s\n", "minute", "VmRSS kB", "delta", "threads", "files");
  Footprint first{};
  int drops = 0;
  long polls = 0;
  QElapsedTimer clock;
  clock.start();
  for (int minute = 1; minute <= minutes; ++minute) {
    while (clock.elapsed() < minute * 60000LL) {
      for (const sim::FaultKind kind : faults) {
        const std::size_t before = sensor->received().size();
        sim::Fault f;
        f.kind = kind;
        f.keep = 3;
        f.delay = 30ms;
        f.match = isStatus;
        sensor->injectFault(f);
        if (kind == sim::FaultKind::Silence || kind == sim::FaultKind::HangUp) {
          waitFor([&] { return !link.isConnected(); }, 20000);
          ++drops;
          if (kind == sim::FaultKind::HangUp) replaceSensor();
          if (!connect()) std::printf("reconnection failed\n");
        } else {
          waitFor([&] { return sensor->received().size() >= before + 3; }, 20000);
          polls += 3;
        }
      }
    }
    const Footprint now = footprint();
    if (minute == 1) first = now;
    std::printf("%-8d %10ld %+8ld %8d %8d\n", minute, now.rssKb, now.rssKb - first.rssKb, now.threads, now.openFiles);
    std::fflush(stdout);
  }
  std::printf("%d drops and reconnections, about %ld polls\n", drops, polls);
  window.close();
  link.shutdown();
  sensor.reset();
  ::unlink(slot.c_str());
  return 0;
}
