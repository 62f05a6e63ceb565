// SPDX-License-Identifier: GPL-3.0-or-later
// The demo's addressed sensor tells the truth about the banner: it settles after its first
// rise, so "Стабилизирован" shows, and a later portion brings "Cтабилизация" back.
#include <QTest>

#include "sim/addressed_sensor.h"
#include "support/link_harness.h"

using namespace tavrin;
using namespace std::chrono_literals;

class DemoSensorTest : public QObject {
  Q_OBJECT

 private slots:
  void settlesThenStepsAndSettlesAgain() {
    auto sensor = sim::makeDemoAddressedSensor();
    QVERIFY(sensor->start());
    test::LinkHarness h({sensor->portName()});
    QVERIFY(h.connect());
    QVERIFY2(h.waitForBanner(Banner::Stabilized, 40s), "the demo never settled");
    const auto settled = static_cast<long>(h.banners().size());
    // A portion at the next poll instead of the demo's half minute; then the tank is still.
    sensor->setSteps(1, 2000, 75);
    QVERIFY(h.waitFor([&] {
      const auto b = h.banners();
      return std::find(b.begin() + settled, b.end(), Banner::Stabilizing) != b.end();
    }));
    sensor->setSteps(0, 0, 0);
    QVERIFY(h.waitFor([&] {
      const auto b = h.banners();
      const auto jump = std::find(b.begin() + settled, b.end(), Banner::Stabilizing);
      return std::find(jump, b.end(), Banner::Stabilized) != b.end();
    }, 40s));
  }
};

QTEST_GUILESS_MAIN(DemoSensorTest)
#include "test_demo_sensor.moc"
