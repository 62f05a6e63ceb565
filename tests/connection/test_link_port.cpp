// SPDX-License-Identifier: GPL-3.0-or-later
// The link's port owner: opening closes what was open and says why a port did not open,
// in the same words for every job that opens one, told once.
#include <QTest>

#include "connection/bus_scan.h"
#include "connection/credentials.h"
#include "connection/link_port.h"
#include "connection/port_by_name.h"
#include "connection/port_problem.h"
#include "firmware/restore.h"
#include "sim/scripted_device.h"
#include "support/link_harness.h"

using namespace tavrin;
using namespace std::chrono_literals;

namespace {

const std::string kMissing = "/dev/tavrin-no-such-port";
// The expected text is the port name, a colon and the reason. It is written out in full so that a
// change of wording in any opening job shows up here.
const std::string kMissingLine =
    "Не удалось открыть порт /dev/tavrin-no-such-port: такого порта нет (адаптер отключён или имя неверно)";

// Starts a job that opens `port` on its own, as the window or tavrin-cli would.
using OpeningJob = std::function<void(test::LinkHarness&, const std::string& port)>;

}  // namespace

// Lets a std::function travel through a test data column and QFETCH. The macro specialises a Qt
// template, so it must stand outside the anonymous namespace.
Q_DECLARE_METATYPE(OpeningJob)

class LinkPortTest : public QObject {
  Q_OBJECT

 private slots:
  // open() returns nothing on success and the reason on failure. The 20 ms set on the first port
  // is a temporary timeout; useLinkTimeout() goes back to the 200 ms given to the constructor.
  void openClosesWhatWasOpenAndSaysWhyNot() {
    sim::ScriptedDevice device([](const Bytes&) { return std::optional<Bytes>{}; });
    QVERIFY(device.start());
    LinkPort port(std::make_unique<PortByName>(), 200ms, {});
    QCOMPARE(port.open(device.portName()), std::optional<std::string>());
    QVERIFY(port.isOpen());
    port.setReadTimeout(20ms);

    const auto why = port.open(kMissing);
    QCOMPARE(why, std::optional<std::string>(kMissingLine));
    QVERIFY(!port.isOpen());
    QCOMPARE(port.portName(), kMissing);
    // A failed open still records the name it tried, so reopen() goes for the missing port, not
    // the device that was open before, and gives the same reason.
    QCOMPARE(port.reopen(), why);
    port.useLinkTimeout();
    QCOMPARE(port.readTimeout(), 200ms);
  }

  // tavrin-cli reads the port and its reason back from the link's lines.
  void unopenedLinesReadBack_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("port");  // empty: not a line about a port that did not open
    QTest::addColumn<QString>("why");
    QTest::newRow("job") << QString::fromStdString(openFailureLine("COM3", "порт уже открыт")) << "COM3"
                         << "порт уже открыт";
    // The reason itself contains colons, so the reader must cut after the port name and keep all
    // the rest: "нет прав: а: б" comes back whole.
    QTest::newRow("scan") << QString::fromStdString(scanSkippedLine("/dev/tavrin-sim-9", "нет прав: а: б"))
                          << "/dev/tavrin-sim-9" << "нет прав: а: б";
    QTest::newRow("other") << "Порт COM3 недоступен" << "" << "";
    // The right opening words with an empty reason do not count as a report of an unopened port.
    QTest::newRow("no reason") << "Не удалось открыть порт COM3: " << "" << "";
  }
  void unopenedLinesReadBack() {
    QFETCH(QString, line);
    QFETCH(QString, port);
    QFETCH(QString, why);
    const auto read = unopenedPortOf(line.toStdString());
    QCOMPARE(read.has_value(), !port.isEmpty());
    // Rows without a port are finished here; read is empty and must not be dereferenced below.
    if (!read) return;
    QCOMPARE(QString::fromStdString(read->port), port);
    QCOMPARE(QString::fromStdString(read->why), why);
  }

  void everyJobNamesAMissingPortOnce_data() {
    QTest::addColumn<OpeningJob>("start");
    // Each row waits for its own job to end, so the counts taken afterwards are final. This one
    // watches isBusy(), the two exclusive jobs isExclusiveBusy().
    QTest::newRow("connect at an address") << OpeningJob([](test::LinkHarness& h, const std::string& port) {
      QVERIFY(h.link->connectAt(port, 1));
      QVERIFY(h.waitFor([&] { return !h.link->isBusy(); }));
    });
    QTest::newRow("bus scan") << OpeningJob([](test::LinkHarness& h, const std::string& port) {
      QVERIFY(h.link->post(busScanJob(port, BusScanOptions{}, {})));
      QVERIFY(h.waitFor([&] { return !h.link->isExclusiveBusy(); }));
    });
    QTest::newRow("restore") << OpeningJob([](test::LinkHarness& h, const std::string& port) {
      // The restore takes its port from this field and not from an argument, so it must be set
      // before passok() is called.
      h.model.set(Field::comFWUP, port);
      QCOMPARE(firmware::passok(*h.link, h.model, servicePassword(), test::testPattern),
               firmware::RestoreRequest::Posted);
      QVERIFY(h.waitFor([&] { return !h.link->isExclusiveBusy(); }));
    });
  }
  void everyJobNamesAMissingPortOnce() {
    QFETCH(OpeningJob, start);
    // The harness lists no ports, so the job under test is what tries to open kMissing.
    test::LinkHarness h({});
    start(h, kMissing);
    QCOMPARE(h.countLines("Не удалось открыть порт"), 1);
    QVERIFY(h.hasLine(kMissingLine));
    QVERIFY(!h.link->isConnected());
    // Only the last state matters, since jobs may switch the button differently on the way: it
    // must end enabled.
    QCOMPARE(h.findButton().back(), true);
  }
};

QTEST_GUILESS_MAIN(LinkPortTest)
#include "test_link_port.moc"
