// SPDX-License-Identifier: GPL-3.0-or-later
// The readings a window follows: the graph draws the session's polls, the recording appends a
// row per accepted poll, and a recording that cannot be written stops once and says why while
// the polls go on.
#include <QApplication>
#include <QChartView>
#include <QDateTimeAxis>
#include <QFile>
#include <QLegendMarker>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>
#include <cmath>

#include "app/graph_window.h"
#include "app/main_window.h"
#include "sim/addressed_sensor.h"
#include "support/link_harness.h"
#include "support/unwritable_place.h"

using namespace tavrin;
using namespace std::chrono_literals;

class GraphWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void graphAndRecordingFollowThePolls() {
    sim::AddressedSensor sensor(1, 195);
    sensor.setLevel(1500);
    QVERIFY(sensor.start());
    test::LinkHarness h({sensor.portName()});
    MainWindow window(h.model, *h.link);
    QTemporaryDir dir;
    const QString path = dir.filePath("readings.csv");
    QVERIFY(!window.startRecording(path));
    QVERIFY(h.connect());
    QVERIFY(h.waitFor([&] { return window.history().points().size() >= 3; }, 60s));

    GraphWindow* graph = window.openGraph();
    QVERIFY(graph->isVisible());
    QVERIFY(window.history().points().back().level == 1500.0f);
    QVERIFY(graph->describeAt(window.history().lastMs()).contains("уровень 1500"));
    // Opening and closing the graph sends nothing and does not hold the polls up.
    const int polls = sensor.statusReplies();
    QVERIFY(h.waitFor([&] { return sensor.statusReplies() >= polls + 2; }, 60s));
    graph->close();
    QVERIFY(h.waitFor([&] { return sensor.statusReplies() >= polls + 4; }, 60s));
    for (const auto& f : sensor.received()) QVERIFY(f.size() < 3 || f[2] == 0xF0 || f[2] == 0xFC || f[1] == 0xFF);
    QVERIFY(h.link->isConnected());

    window.stopRecording();
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    QVERIFY(lines.size() >= 4);
    QCOMPARE(lines[0], QByteArray("time,kind,address,level,unit,percent,temperature,cnt,stabilised"));
    QVERIFY2(lines[1].contains(",Addressed,1,1500,N,"), lines[1].constData());

    // The connection drops: nothing more comes until the next connection.
    sensor.hangUp();
    QVERIFY(h.waitFor([&] { return !h.link->isConnected(); }, 60s));
    const std::size_t before = window.history().points().size();
    QTest::qWait(1500);
    QCOMPARE(window.history().points().size(), before);
  }

  // Whole-number readings get whole-number ticks on round steps; both axes name their unit;
  // the legend names the lines and the stable band, once each however many stretches.
  void axesAndLegendSayWhatTheyShow() {
    ReadingHistory history;
    const qint64 t0 = 1'700'000'000'000;
    for (int i = 0; i < 40; ++i) {
      Reading r;
      r.level = 1500 + i / 4;
      r.unit = "N";
      r.temperature = 23;
      r.stable = i % 10 > 5;  // four stable stretches
      history.add(t0 + i * 1000, r);
    }
    GraphWindow graph(history);
    graph.resize(800, 400);
    graph.show();
    graph.redraw();
    QChart* chart = graph.findChild<QChartView*>("graphView")->chart();
    QStringList titles;
    for (QAbstractAxis* axis : chart->axes()) {
      if (!axis->isVisible()) continue;
      titles << axis->titleText();
      auto* values = qobject_cast<QValueAxis*>(axis);
      if (!values) continue;
      QCOMPARE(values->tickType(), QValueAxis::TicksDynamic);
      QCOMPARE(values->labelFormat(), QString("%.0f"));
      QVERIFY2(values->tickInterval() >= 1 && std::fmod(values->tickInterval(), 1) == 0, qPrintable(axis->titleText()));
      QCOMPARE(std::fmod(values->min(), values->tickInterval()), 0.0);
      QVERIFY((values->max() - values->min()) / values->tickInterval() <= 8);
    }
    titles.sort();
    QCOMPARE(titles, QStringList({"Время, ч:мин:с", "Температура, °C", "Уровень, N"}));
    QStringList legend;
    for (QLegendMarker* m : chart->legend()->markers())
      if (m->isVisible()) legend << m->label();
    QCOMPARE(legend, QStringList({"Уровень", "Температура", "Показания стабильны"}));
    QVERIFY(chart->legend()->isVisible());
  }

  // The graph opens on the screen that shows the main window, whole, over it.
  void opensOnTheMainWindowsScreen() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2) QSKIP("one screen only here");
    for (QScreen* screen : screens) {
      QWidget main;
      main.setScreen(screen);
      main.resize(600, 400);
      // In the screen's bottom right corner: a window centred over it would spill off.
      main.move(screen->availableGeometry().bottomRight() - QPoint(600, 400));
      main.show();
      QVERIFY(QTest::qWaitForWindowExposed(&main));
      ReadingHistory history;
      auto* graph = new GraphWindow(history, &main);
      graph->show();
      QCOMPARE(graph->screen(), screen);
      QVERIFY2(screen->availableGeometry().contains(graph->frameGeometry()), qPrintable(screen->name()));
      QVERIFY(graph->geometry().intersects(main.geometry()));
    }
  }

  // A place that cannot take an export, as a picture or as rows: what was there stays as it
  // was and the export says why.
  void failedExportsLeaveWhatWasThere_data() { test::UnwritablePlace::addRows(); }
  void failedExportsLeaveWhatWasThere() {
    TAVRIN_UNWRITABLE_PLACE(place, "график");
    ReadingHistory history;
    GraphWindow graph(history);
    graph.resize(400, 300);
    for (bool png : {true, false}) {
      const QString why =
          place.attempt([&](const QString& path) { return png ? graph.exportPng(path) : graph.exportCsv(path); });
      QVERIFY2(why.contains(reason), qPrintable(why));
      QCOMPARE(place.damage(), QString());
    }
  }

  // The README's picture of the graph: a demo session's ramp, its stable stretch, a portion
  // poured and the reading settling again. Made only when TAVRIN_GRAPH_SCREENSHOT names the
  // file (it takes three quarters of a minute of polls).
  void screenshotOfADemoSession() {
    const QString file = qEnvironmentVariable("TAVRIN_GRAPH_SCREENSHOT");
    if (file.isEmpty()) QSKIP("set TAVRIN_GRAPH_SCREENSHOT=FILE to make the README's picture");
    auto sensor = sim::makeDemoAddressedSensor();
    QVERIFY(sensor->start());
    test::LinkHarness h({sensor->portName()});
    MainWindow window(h.model, *h.link);
    QVERIFY(h.connect());
    GraphWindow* graph = window.openGraph();
    graph->resize(820, 420);
    QVERIFY(h.waitFor([&] { return window.history().points().size() >= 45; }, 90s));
    graph->redraw();
    QCOMPARE(graph->exportPng(file), QString());
  }

  void aFailedRecordingStopsOnceAndThePollsGoOn() {
    if (!QFile::exists("/dev/full")) QSKIP("no /dev/full here");
    sim::AddressedSensor sensor(1, 195);
    QVERIFY(sensor.start());
    test::LinkHarness h({sensor.portName()});
    MainWindow window(h.model, *h.link);
    QStringList told;
    window.tellRecordingStopped = [&told](const QString& why) { told << why; };
    QVERIFY(!window.startRecording("/dev/full"));
    QVERIFY(h.connect());
    QVERIFY(h.waitFor([&] { return window.history().points().size() >= 3; }, 60s));
    QCOMPARE(told.size(), 1);
    QVERIFY(!window.recording());
    QVERIFY(h.hasLine("Запись показаний остановлена: "));
    QVERIFY(h.link->isConnected());
  }
};

// Two screens side by side on the offscreen platform, so that the graph's placement shows.
int main(int argc, char** argv) {
  QTemporaryDir dir;
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && dir.isValid()) {
    QFile config(dir.filePath("screens.json"));
    if (config.open(QIODevice::WriteOnly)) {
      config.write(R"({"screens": [
        {"name": "left", "x": 0, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96, "dpr": 1},
        {"name": "right", "x": 1280, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "dpr": 1}]})");
      config.close();
      qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    }
  }
  QApplication app(argc, argv);
  GraphWindowTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "test_graph_window.moc"
