// SPDX-License-Identifier: GPL-3.0-or-later
// tavrin-cli on a simulated line of several Addressed sensors: the scan's findings and exit
// status, and --address working with one sensor of the line.
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QProcess>
#include <QTest>

#include "sim/bus_line.h"
#include "support/process_run.h"

using namespace tavrin;

namespace {

test::Run cli(QStringList args, const std::string& port) {
  // Always --no-scan and the line's port: the machine's own ports are never tried.
  args << "--no-scan" << "--port" << QString::fromStdString(port);
  QProcess p;
  p.start(TAVRIN_CLI_PATH, args);
  return test::finish(p, 120000);
}

}  // namespace

class CliScanTest : public QObject {
  Q_OBJECT

 private slots:
  // Findings that cannot be written end the scan at the first of them, with status 7.
  void scanEndsWhenItsOutputCannotBeWritten() {
    if (!QFile::exists("/dev/full")) QSKIP("no /dev/full here");
    sim::BusLine bus;
    bus.add(3, 195, 1003);
    QVERIFY(bus.start());
    QProcess p;
    p.setStandardOutputFile("/dev/full");
    p.start(TAVRIN_CLI_PATH, {"scan", "--no-scan", "--port", QString::fromStdString(bus.portName())});
    const test::Run r = test::finish(p, 120000);
    QVERIFY2(r.exitCode == 7, qPrintable(r.err));
    QVERIFY2(r.err.contains("cannot write the output"), qPrintable(r.err));
    // Not on to the end of the range: no address near 254 was asked.
    for (const auto& f : bus.received()) QVERIFY(f.size() < 2 || f[1] < 200 || f[1] == 0xFF);
  }

  void scanPrintsEverySensorFound() {
    sim::BusLine bus;
    bus.add(3, 195, 1003);
    bus.add(17, 180, 1017);
    QVERIFY(bus.start());
    const auto r = cli({"scan", "--from", "1", "--to", "20", "--window", "150", "--json"}, bus.portName());
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    const QJsonObject first = QJsonDocument::fromJson(lines[0].toUtf8()).object();
    const QJsonObject second = QJsonDocument::fromJson(lines[1].toUtf8()).object();
    QCOMPARE(first["address"].toInt(), 3);
    QCOMPARE(first["firmware"].toInt(), 195);
    QCOMPARE(first["level"].toInt(), 1003);
    QCOMPARE(second["address"].toInt(), 17);
    QCOMPARE(second["firmware"].toInt(), 180);
    QCOMPARE(second["level"].toInt(), 1017);
  }

  void emptyLineIsNoSensor() {
    sim::BusLine bus;
    QVERIFY(bus.start());
    const auto r = cli({"scan", "--from", "1", "--to", "10", "--window", "150"}, bus.portName());
    QCOMPARE(r.exitCode, 4);
    QVERIFY(r.out.isEmpty());
    QVERIFY(r.err.contains("no sensor answered at addresses 1-10"));
  }

  void addressPicksOneSensorOfTheLine() {
    sim::BusLine bus;
    bus.add(3, 195, 1003);
    bus.add(17, 195, 1017);
    QVERIFY(bus.start());
    auto r = cli({"status", "--address", "17"}, bus.portName());
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.startsWith("level=1017 "), qPrintable(r.out));
    // Nobody at 9: no sensor, and the line's other sensors are never taken for it.
    r = cli({"status", "--address", "9"}, bus.portName());
    QCOMPARE(r.exitCode, 4);
    QVERIFY(r.err.contains("no sensor answered at address 9"));
  }

  // A refusal the link explains on the console (which --quiet drops) ends with that reason;
  // the taken address is never written to.
  void takenAddressIsRefusedWithItsReason() {
    sim::BusLine bus;
    bus.add(3, 195, 1003);
    bus.add(17, 195, 1017);
    QVERIFY(bus.start());
    const auto r = cli({"settings", "set", "valueIP=3", "--address", "17", "-q"}, bus.portName());
    QVERIFY2(r.exitCode == 5, qPrintable(r.err));
    QVERIFY2(r.err.endsWith("Address 3 is taken by another sensor on the line: settings not sent, address not changed\n"),
             qPrintable(r.err));
    QCOMPARE(r.err.count('\n'), 1);
    QCOMPARE(cli({"status", "--address", "17"}, bus.portName()).exitCode, 0);
  }

  void optionsRefused_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("why");
    QTest::newRow("address 0") << QStringList{"status", "--address", "0"} << "--address needs network addresses";
    QTest::newRow("from above to") << QStringList{"scan", "--from", "9", "--to", "3"} << "--from must not be above --to";
    QTest::newRow("window on status") << QStringList{"status", "--window", "5"} << "--window does not apply to status";
  }
  void optionsRefused() {
    QFETCH(QStringList, args);
    QFETCH(QString, why);
    const auto r = cli(args, "/dev/tavrin-no-such-port");
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(why), qPrintable(r.err));
  }
};

QTEST_GUILESS_MAIN(CliScanTest)
#include "test_cli_scan.moc"
