// SPDX-License-Identifier: GPL-3.0-or-later
// The demo shows what a click does: its sensor's level follows its calibration, and what the
// taring tab records pours into its tank, so the table grows with the level.
#include <QPushButton>
#include <QTest>

#include "app/demo_tank.h"
#include "app/main_window.h"
#include "logic/taring.h"
#include "sim/devices.h"
#include "support/link_harness.h"
#include "ui/calibration_tab.h"
#include "ui/taring_tab.h"

using namespace tavrin;
using namespace std::chrono_literals;

class DemoTankTest : public QObject {
  Q_OBJECT

 private slots:
  void tankFillsWithTheTableAndLevelFollowsCalibration_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("addressed") << "addressed";
    QTest::newRow("digital") << "digital";
  }
  void tankFillsWithTheTableAndLevelFollowsCalibration() {
    QFETCH(QString, kind);
    auto sensor = sim::makeDemoDevice(kind.toStdString());
    QVERIFY(sensor->start());
    test::LinkHarness h({sensor->portName()});
    MainWindow window(h.model, *h.link);
    TaringTab& taring = *window.taringTab();
    pourTaringIntoDemo(taring, h.model, *sensor);
    QVERIFY(h.connect());
    const auto level = [&] { return h.link->level().value_or(-1); };
    QVERIFY(h.waitFor([&] { return level() > 0; }));

    const auto press = [&] { QTest::mouseClick(taring.findChild<QPushButton*>("btnPortion"), Qt::LeftButton); };
    const auto lastRow = [&] { return readTaringRow(taring.table().rows().back()).value(); };
    h.model.set(Field::valuePortion, "10");
    std::vector<long long> levels;
    for (int row = 0; row < 3; ++row) {
      // Each row pours the next portion in: the level rises before the next press, by more
      // than the demo's own settling after connecting (a tenth of a portion) could.
      const long long before = level();
      press();
      QCOMPARE(taring.table().paramL(), row + 1);
      QCOMPARE(lastRow().litres, 10LL * row);
      levels.push_back(lastRow().level);
      QVERIFY2(h.waitFor([&] { return level() >= before + 50; }, 60s), qPrintable(QString::number(before)));
    }
    QVERIFY(levels[0] < levels[1] && levels[1] < levels[2]);
    // A deleted row draws its portion back off.
    const long long full = level();
    QTest::mouseClick(taring.findChild<QPushButton*>("btnPortionDel"), Qt::LeftButton);
    QVERIFY(h.waitFor([&] { return level() <= full - 50; }, 60s));

    // The full point set at the current reading: the sensor now reports the top of its range.
    QTest::mouseClick(window.calibrationTab()->findChild<QPushButton*>("btnFullCurrent"), Qt::LeftButton);
    QVERIFY2(h.waitFor([&] { return level() == 4095; }, 60s), qPrintable(QString::number(level())));
  }
};

QTEST_MAIN(DemoTankTest)
#include "test_demo_tank.moc"
