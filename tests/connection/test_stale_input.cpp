// SPDX-License-Identifier: GPL-3.0-or-later
// Input a sensor sent too late for the exchange it answered: the next search must not take it
// for an answer of its own.
#include <QTest>

#include "sim/addressed_sensor.h"
#include "support/link_harness.h"

using namespace tavrin;
using namespace std::chrono_literals;

class StaleInputTest : public QObject {
  Q_OBJECT

 private slots:
  // The probe's answer comes after the search gave up on it; a search started at once must
  // still find the sensor.
  void lateProbeAnswerDoesNotSpoilTheNextSearch() {
    sim::AddressedSensor sensor(1, 195);
    QVERIFY(sensor.start());
    sim::Fault late;
    late.kind = sim::FaultKind::Delay;
    late.delay = 1300ms;
    late.match = [](const Bytes& frame) { return frame.size() == 3 && frame[2] == 0xDC; };
    sensor.injectFault(late);
    test::LinkHarness h({sensor.portName()});
    QVERIFY(!h.connect());
    QVERIFY(h.connect());
  }
};

QTEST_GUILESS_MAIN(StaleInputTest)
#include "test_stale_input.moc"
