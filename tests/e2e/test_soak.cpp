// SPDX-License-Identifier: GPL-3.0-or-later
// Two minutes of polling through the window with faults on the line, drops and
// reconnections included: the process's resident memory, threads and open files stay
// within a small bound of what they were once everything had run once.
//
// Bounds: threads and open files return to their count exactly (each drop closes the port,
// each replaced sensor closes its pseudo-terminal pair), with a slack of one thread and two
// files for a sample taken while Qt or the system starts a helper. Memory may grow by
// 4 MB: allocator arenas and Qt's caches settle over the first minutes; a leak per poll or
// per reconnection (hundreds of each here) would pass that.
#include <QElapsedTimer>
#include <QTest>

#include "e2e/e2e_rig.h"
#include "support/proc_self.h"
#include "sim/addressed_sensor.h"

using namespace tavrin;
using namespace std::chrono_literals;

namespace {

constexpr long kRssSlackKb = 4096;
constexpr int kThreadSlack = 1;
constexpr int kFileSlack = 2;

const char* faultName(sim::FaultKind k) {
  static const char* names[] = {"silence", "cut", "wrong CRC", "wrong header", "garbage", "NACK", "hang-up", "delay", "split"};
  return names[static_cast<int>(k)];
}

bool isStatus(const Bytes& f) { return f.size() == 4 && f[2] == 0xF0; }

std::unique_ptr<sim::PtyDevice> sensor() { return std::make_unique<sim::AddressedSensor>(1, 195); }

void print(const char* what, const test::ProcessFootprint& p) {
  qInfo("%s: VmRSS %ld kB, %d threads, %d open files", what, p.rssKb, p.threads, p.openFiles);
}

}  // namespace

class SoakTest : public QObject {
  Q_OBJECT

 public:
  // QtTest's watchdog ends a test function after five minutes: a soak asked to run longer
  // (TAVRIN_SOAK_SECONDS) gets a watchdog as long as it is, with two minutes to spare.
  static void initMain() {
    const qint64 seconds = qEnvironmentVariableIntValue("TAVRIN_SOAK_SECONDS");
    if (seconds > 0 && !qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
      qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number((seconds + 120) * 1000));
  }

 private slots:
  void pollingWithFaultsHoldsItsFootprint() {
    const qint64 durationMs = qEnvironmentVariableIntValue("TAVRIN_SOAK_SECONDS") > 0
                                  ? qEnvironmentVariableIntValue("TAVRIN_SOAK_SECONDS") * 1000LL
                                  : 120000;
    test::PortSlot slot;
    QVERIFY(slot.put(sensor()));
    test::WindowRig w({slot.path()}, 300ms);
    test::LinkHarness& h = w.h;
    QVERIFY(w.pressFind());

    // Faults in turn; the last two drop the connection (the sensor goes quiet, the line goes).
    const sim::FaultKind faults[] = {sim::FaultKind::WrongCrc, sim::FaultKind::WrongHeader, sim::FaultKind::Split,
                                     sim::FaultKind::Cut,      sim::FaultKind::Garbage,     sim::FaultKind::Silence,
                                     sim::FaultKind::HangUp};
    std::optional<test::ProcessFootprint> baseline;
    test::ProcessFootprint last;
    int drops = 0, round = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < durationMs) {
      for (const sim::FaultKind kind : faults) {
        const std::size_t before = slot.device()->received().size();
        sim::Fault f;
        f.kind = kind;
        f.keep = kind == sim::FaultKind::Split ? 8 : 3;
        f.delay = 30ms;
        f.match = isStatus;
        slot.device()->injectFault(f);
        // Each fault either passes with the polls going on, or drops the connection (the
        // sensor goes quiet, the line goes): then the find button connects again.
        QVERIFY(h.waitFor([&] {
          return !h.link->isConnected() || slot.device()->received().size() >= before + 3;
        }, 20s));
        if (!h.link->isConnected()) {
          ++drops;
          if (kind == sim::FaultKind::HangUp) QVERIFY(slot.put(sensor()));
          slot.device()->clearFaults();
          QVERIFY2(w.pressFind(), faultName(kind));
        }
      }
      h.clearRecords();
      ++round;
      last = test::footprint();
      // The first round starts every thread and cache there is to start.
      if (!baseline) {
        baseline = last;
        print("baseline after one round", *baseline);
      }
    }
    print("after the soak", last);
    qInfo("%d rounds, %d drops and reconnections, %lld s", round, drops, clock.elapsed() / 1000);
    QVERIFY(round >= 2);
    QVERIFY(drops >= 2 * round);
    QVERIFY2(last.rssKb - baseline->rssKb <= kRssSlackKb, "memory grew");
    QVERIFY2(last.threads <= baseline->threads + kThreadSlack, "threads grew");
    QVERIFY2(last.openFiles <= baseline->openFiles + kFileSlack, "open files grew");
  }
};

QTEST_MAIN(SoakTest)
#include "test_soak.moc"
