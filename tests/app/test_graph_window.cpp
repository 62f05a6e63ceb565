// SPDX-License-Identifier: GPL-3.0-or-later
// The readings a window follows: the graph draws the session's polls, the recording appends a
// row per accepted poll, and a recording that cannot be written stops once and says why while
// the polls go on.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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

QTEST_MAIN(GraphWindowTest)
#include "test_graph_window.moc"
