// Level bar scaling and the stabilisation detector.
#include <QTest>

#include "connection/readings.h"

using namespace tavrin;

Q_DECLARE_METATYPE(tavrin::SensorKind)

class ReadingsTest : public QObject {
  Q_OBJECT

 private slots:
  void bar_data() {
    QTest::addColumn<SensorKind>("kind");
    QTest::addColumn<double>("level");
    QTest::addColumn<bool>("frequency");
    QTest::addColumn<int>("range");
    QTest::addColumn<double>("percent");
    QTest::newRow("4095 full range") << SensorKind::Addressed << 4095.0 << false << 1 << 100.0;
    QTest::newRow("2048 full range") << SensorKind::Addressed << 2048.0 << false << 1 << 50.01221001221001;
    QTest::newRow("1023 short range") << SensorKind::Addressed << 1023.0 << false << 0 << 99.90234375;
    QTest::newRow("frequency 1300") << SensorKind::Addressed << 1300.0 << true << 1 << 24.42002442002442;
    // The bar after a drop in frequency mode: below zero, shown empty.
    QTest::newRow("drop in frequency mode") << SensorKind::Addressed << 0.0 << true << 1 << -7.326007326007326;
    QTest::newRow("paged percentage") << SensorKind::PagedAnalog << 57.0 << false << 1 << 57.0;
    QTest::newRow("no kind") << SensorKind::NONE << 0.0 << true << 0 << 0.0;
  }
  void bar() {
    QFETCH(SensorKind, kind);
    QFETCH(double, level);
    QFETCH(bool, frequency);
    QFETCH(int, range);
    QFETCH(double, percent);
    QCOMPARE(barPercent(kind, level, frequency, range), percent);
  }

  void stabilisationSequence() {
    Stabilizer s;
    std::vector<std::optional<Banner>> shown;
    for (uint32_t cnt : {500u, 520u, 540u, 560u, 580u, 600u, 620u, 640u, 660u}) shown.push_back(s.feed(cnt, "Отключена"));
    const std::vector<std::optional<Banner>> expected = {Banner::Stabilizing, {}, {}, {}, {}, {}, {}, Banner::Stabilized, {}};
    QCOMPARE(shown, expected);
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
    for (int i = 0; i < 5; ++i) QCOMPARE(s.feed(1000, "Максимальная"), std::optional<Banner>{});
    QCOMPARE(s.feed(static_cast<uint32_t>(1000 + step), "Максимальная"), std::optional<Banner>(Banner::Stabilizing));
    // The count starts again: ten small changes to the threshold of the strongest filter.
    for (int i = 0; i < 9; ++i) QCOMPARE(s.feed(static_cast<uint32_t>(1000 + step), "Максимальная"), std::optional<Banner>{});
    QCOMPARE(s.feed(static_cast<uint32_t>(1000 + step), "Максимальная"), std::optional<Banner>(Banner::Stabilized));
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
    QCOMPARE(s.feed(5000, f), std::optional<Banner>(Banner::Stabilizing));
    for (int i = 1; i < threshold; ++i) QCOMPARE(s.feed(5000, f), std::optional<Banner>{});
    QCOMPARE(s.feed(5000, f), std::optional<Banner>(Banner::Stabilized));
  }
};

QTEST_APPLESS_MAIN(ReadingsTest)
#include "test_readings.moc"
