// SPDX-License-Identifier: GPL-3.0-or-later
// Level bar scaling and the stabilisation detector.
#include <QTest>

#include "connection/readings.h"
#include "protocol/addressed/settings.h"

using namespace tavrin;

// Checks two calculations without a port or a sensor: how far a level fills the bar, and when
// successive counts amount to a settled reading. Stabilizer carries state from one feed to the
// next, so its tests each start a fresh one, and the order and number of feeds decide the result.
// The _data slots supply the rows for the slots they are named after.
Q_DECLARE_METATYPE(tavrin::Settling)

class ReadingsTest : public QObject {
  Q_OBJECT

 private slots:
  void bar_data() {
    QTest::addColumn<double>("level");
    QTest::addColumn<bool>("frequency");
    QTest::addColumn<int>("range");
    QTest::addColumn<double>("percent");
    QTest::newRow("4095 full range") << 4095.0 << false << 1 << 100.0;
    // The full range divides by 4095, so 2048 gives 50.0122 and not an even 50; the short range
    // divides by 1024, so 1023 stops just under 100.
    QTest::newRow("2048 full range") << 2048.0 << false << 1 << 50.01221001221001;
    QTest::newRow("1023 short range") << 1023.0 << false << 0 << 99.90234375;
    // Frequency mode first takes off 300: (1300 - 300) / 4095 * 100 = 24.42.
    QTest::newRow("frequency 1300") << 1300.0 << true << 1 << 24.42002442002442;
    // The bar after a drop in frequency mode: below zero, shown empty.
    QTest::newRow("drop in frequency mode") << 0.0 << true << 1 << -7.326007326007326;
  }
  void bar() {
    QFETCH(double, level);
    QFETCH(bool, frequency);
    QFETCH(int, range);
    QFETCH(double, percent);
    QCOMPARE(addressed::barPercent(level, frequency, range), percent);
  }

  void stabilisationSequence() {
    Stabilizer s;
    std::vector<Settling> shown;
    // Steps of 20 drift past 100 in total by 620, yet the reading still settles: a jump is
    // measured from the previous count, not from the first.
    for (uint32_t cnt : {500u, 520u, 540u, 560u, 580u, 600u, 620u, 640u, 660u}) shown.push_back(s.feed(cnt, "Отключена"));
    using enum Settling;
    const std::vector<Settling> expected = {Jumped, Unchanged, Unchanged, Unchanged, Unchanged, Unchanged, Unchanged, Settled, Unchanged};
    QCOMPARE(shown, expected);
    QVERIFY(s.stable());
    s.feed(900, "Отключена");
    QVERIFY(!s.stable());
  }

  void jumpOfExactly100CountsAsJump_data() {
    QTest::addColumn<int>("step");
    QTest::newRow("+100") << 100;
    QTest::newRow("-100") << -100;
  }
  void jumpOfExactly100CountsAsJump() {
    QFETCH(int, step);
    Stabilizer s;
    s.feed(1000, "Максимальная");
    // These five small changes must be forgotten at the jump; if they still counted, Settled would
    // come before the tenth feed after it.
    for (int i = 0; i < 5; ++i) QCOMPARE(s.feed(1000, "Максимальная"), Settling::Unchanged);
    QCOMPARE(s.feed(static_cast<uint32_t>(1000 + step), "Максимальная"), Settling::Jumped);
    // The count starts again: ten small changes to the threshold of the strongest filter.
    for (int i = 0; i < 9; ++i) QCOMPARE(s.feed(static_cast<uint32_t>(1000 + step), "Максимальная"), Settling::Unchanged);
    QCOMPARE(s.feed(static_cast<uint32_t>(1000 + step), "Максимальная"), Settling::Settled);
  }

  void thresholdFollowsFilter_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("threshold");
    QTest::newRow("max") << "Максимальная" << 10;
    QTest::newRow("mid") << "Средняя" << 9;
    QTest::newRow("min") << "Минимальная" << 8;
    QTest::newRow("off") << "Отключена" << 7;
  }
  void thresholdFollowsFilter() {
    QFETCH(QString, filter);
    QFETCH(int, threshold);
    const std::string f = filter.toStdString();
    Stabilizer s;
    QCOMPARE(s.feed(5000, f), Settling::Jumped);
    // Starts at 1 because the last feed of the threshold is the one that settles: for 7, six
    // Unchanged and then Settled.
    for (int i = 1; i < threshold; ++i) QCOMPARE(s.feed(5000, f), Settling::Unchanged);
    QCOMPARE(s.feed(5000, f), Settling::Settled);
  }
};

QTEST_APPLESS_MAIN(ReadingsTest)
#include "test_readings.moc"
