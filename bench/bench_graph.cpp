// SPDX-License-Identifier: GPL-3.0-or-later
// The graph of readings at scale: a whole day at one poll a second (86,400 points) held in
// memory against 10 MB, both as the readings alone and as what the process grows by once the
// graph window shows them (the window's own memory counts), redrawn over the whole session against a 16 ms frame, and the
// program's CPU share with the graph open and a sensor polled against 1 % of a core. Prints
// figures; asserts nothing.
#include <QApplication>
#include <QChartView>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/graph_window.h"
#include "app/link_wiring.h"
#include "app/main_window.h"
#include "connection/link.h"
#include "figure.h"
#include "process_clock.h"
#include "support/proc_self.h"
#include "sim/addressed_sensor.h"
#include "ui/form_model.h"

using namespace tavrin;

namespace {

constexpr int kDay = 86400;

using bench::cpuSeconds;
using bench::runFor;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

double residentMb() { return static_cast<double>(test::footprint().rssKb) / 1024.0; }

int main(int argc, char** argv) {
  QApplication app(argc, argv);

  const double beforeDay = residentMb();
  // A day: a level that rises in portions and settles, a temperature that drifts, some drops.
  ReadingHistory day;
  const qint64 start = 1'700'000'000'000;
  for (int i = 0; i < kDay; ++i) {
    if (i % 20000 == 19999) day.breakHere();
    Reading r;
    r.level = 1000 + (i / 3600) * 100 + static_cast<long long>(20 * std::sin(i / 30.0));
    r.unit = "N";
    r.temperature = 15 + (i / 7200);
    r.cnt = static_cast<uint32_t>(100000 + i);
    r.stable = (i % 3600) > 600;
    day.add(start + static_cast<qint64>(i) * 1000, r);
  }
  const double mb = static_cast<double>(day.bytes()) / (1024.0 * 1024.0);
  std::printf("a day of readings (%d points): %.2f MB held\n", kDay, mb);
  bench::figure("graph: a day held / 10 MB", mb, 10, "MB", 1.0);

  GraphWindow graph(day);
  graph.resize(1200, 600);
  graph.show();
  graph.setSpan(GraphWindow::Span::Session);
  runFor(200);
  const double shown = residentMb() - beforeDay;
  std::printf("a day of readings in the graph window: the process grew by %.1f MB\n", shown);
  bench::figure("graph: a day shown / 10 MB", shown, 10, "MB", 1.0);
  auto* view = graph.findChild<QChartView*>("graphView");
  std::vector<double> redraws;
  for (int i = 0; i < 15; ++i) {
    QElapsedTimer t;
    t.start();
    graph.redraw();
    view->viewport()->grab();  // the drawing itself, as a frame would paint it
    redraws.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
  }
  const double redraw = median(redraws);
  std::printf("redrawing the whole day at %d px: median %.2f ms\n", view->width(), redraw);
  bench::figure("graph: redraw a day / 16 ms", redraw, 16, "ms", 1.0);

  // Polling a sensor with the graph open and following.
  sim::AddressedSensor sensor(1, 195);
  sensor.setWireTime(true);
  sensor.setDrift(3, 1, -1);
  sensor.start();
  FormModel model;
  LinkOptions options;
  options.scan.system = false;
  options.scan.candidates = {sensor.portName()};
  options.console = [](const std::string&) {};
  Link link(model, options);
  presentOnForm(link, model);
  MainWindow window(model, link);
  link.start();
  window.show();
  link.FindCom();
  QElapsedTimer waited;
  waited.start();
  while (!link.isConnected() && waited.elapsed() < 15000) runFor(50);
  if (!link.isConnected()) {
    std::printf("no connection\n");
    return 1;
  }
  window.openGraph()->setSpan(GraphWindow::Span::FiveMinutes);
  runFor(2000);
  const double cpu0 = cpuSeconds();
  QElapsedTimer wall;
  wall.start();
  runFor(20000);
  const double share = 100.0 * (cpuSeconds() - cpu0) / (static_cast<double>(wall.elapsed()) / 1000.0);
  std::printf("CPU with the graph open and polling: %.3f %% of one core\n", share);
  bench::figure("graph open, polling / 1 % CPU", share, 1, "%", 1.0);
  link.shutdown();
  return 0;
}
