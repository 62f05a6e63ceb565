// SPDX-License-Identifier: GPL-3.0-or-later
// The session's readings for the graph, and the recording's rows: what a day of polls costs,
// what the reduction keeps, where the gaps fall, and a recording that cannot be written.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

#include "logic/reading_history.h"
#include "logic/reading_recorder.h"
#include "support/unwritable_place.h"

using namespace tavrin;

namespace {
Reading reading(long long level, bool stable = false) {
  Reading r;
  r.level = level;
  // Not `= "N"`: g++ 12 inlines that assignment here into a false -Wrestrict warning.
  r.unit = std::string(1, 'N');
  r.temperature = 20;
  r.cnt = static_cast<uint32_t>(level * 10);
  r.percent = 50;
  r.stable = stable;
  return r;
}
}  // namespace

class ReadingHistoryTest : public QObject {
  Q_OBJECT

 private slots:
  // Each slice keeps its first, lowest, highest and last point: spikes survive any width.
  void reductionKeepsEveryExtreme() {
    ReadingHistory h;
    for (int i = 0; i < 10000; ++i) h.add(i * 1000, reading(i == 5003 ? 9999 : i == 7001 ? -50 : 100));
    const auto stretches = h.reduced(ReadingHistory::Series::Level, 0, 9999 * 1000, 100);
    QCOMPARE(stretches.size(), std::size_t{1});
    QVERIFY(stretches[0].size() <= 400);
    double lo = 1e9, hi = -1e9;
    for (const QPointF& p : stretches[0]) {
      lo = std::min(lo, p.y());
      hi = std::max(hi, p.y());
    }
    QCOMPARE(hi, 9999.0);
    QCOMPARE(lo, -50.0);
    QVERIFY(std::is_sorted(stretches[0].begin(), stretches[0].end(),
                           [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); }));
  }

  // A dropped connection splits the curve; stable stretches end at it too.
  void gapsSplitTheCurve() {
    ReadingHistory h;
    for (int i = 0; i < 5; ++i) h.add(i * 1000, reading(10, true));
    h.breakHere();
    for (int i = 5; i < 9; ++i) h.add(i * 1000, reading(20, i > 6));
    const auto stretches = h.reduced(ReadingHistory::Series::Level, 0, 9000, 1000);
    QCOMPARE(stretches.size(), std::size_t{2});
    QCOMPARE(stretches[1].front().x(), 5000.0);
    const auto stable = h.stableStretches(0, 9000);
    QCOMPARE(stable, (std::vector<std::pair<qint64, qint64>>{{0, 4000}, {7000, 8000}}));
    // A reading without a level (an uncalibrated PagedAnalog sensor) leaves a gap in that curve.
    Reading none = reading(0);
    none.level.reset();
    h.add(9000, none);
    h.add(10000, reading(30));
    QCOMPARE(h.reduced(ReadingHistory::Series::Level, 0, 11000, 1000).size(), std::size_t{3});
  }

  void csvRowsCarryTheTimeOffsetAndEveryColumn() {
    const QByteArray row = readingCsvRow(0, SensorKind::Addressed, 7, reading(1300, true));
    QVERIFY2(row.endsWith(",Addressed,7,1300,N,50.0,20,13000,1\n"), row.constData());
    // 1970-01-01T..., with its offset from UTC written out, "+00:00" too.
    QVERIFY(row.startsWith("1970-01-01T") || row.startsWith("1969-12-31T"));
    QVERIFY(!row.contains('Z'));
    QVERIFY(row.indexOf('+') > 0 || row.indexOf("-", 11) > 0);
    QCOMPARE(readingsCsvHeader().count(','), row.count(','));
  }

  void theGraphsExportHasALinePerPointWithEmptyCellsForWhatIsMissing() {
    ReadingHistory h;
    h.add(0, reading(1300, true));
    Reading bare = reading(0);
    bare.level.reset();
    bare.temperature.reset();
    h.add(1000, bare);
    QCOMPARE(historyCsv(h), "time,level,temperature,cnt,stabilised\n" + readingTime(0).toUtf8() + ",1300,20,13000,1\n" +
                                readingTime(1000).toUtf8() + ",,,0,0\n");
  }

  void recordingAppendsAndStopsOnceAWriteFails() {
    QTemporaryDir dir;
    const QString path = dir.filePath("r.csv");
    ReadingRecorder rec;
    QVERIFY(!rec.start(path));
    QVERIFY(!rec.append(readingCsvRow(0, SensorKind::Addressed, 1, reading(5))));
    rec.stop();
    // Another run appends under the same header.
    QVERIFY(!rec.start(path));
    QVERIFY(!rec.append(readingCsvRow(1000, SensorKind::Addressed, 1, reading(6))));
    rec.stop();
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    QCOMPARE(lines.size(), 4);  // header, two rows, the last newline
    QCOMPARE(lines[0] + '\n', readingsCsvHeader());

    // A full disk: the first write fails, the recording stops and says why.
    if (!QFile::exists("/dev/full")) QSKIP("no /dev/full here");
    QVERIFY(!rec.start("/dev/full"));
    QVERIFY(rec.recording());
    const auto why = rec.append(readingCsvRow(0, SensorKind::Addressed, 1, reading(5)));
    QVERIFY(why);
    QVERIFY(!rec.recording());
  }

  // A disk that fills during a recording: the rows that fit are kept whole, the one that did
  // not fit is cut back off, and the reason is the system's.
  void recordingOnAFillingDiskEndsWithAWholeRow() {
    test::UnwritablePlace place(test::UnwritablePlace::FullDisk, "r.csv", readingsCsvHeader());
    if (!place.skipReason().isEmpty()) QSKIP(qPrintable(place.skipReason()));
    ReadingRecorder rec;
    QVERIFY(!rec.start(place.path()));
    std::optional<std::string> why;
    for (int i = 0; i < 1000 && !why; ++i) why = rec.append(readingCsvRow(i * 1000, SensorKind::Addressed, 1, reading(i)));
    QVERIFY2(why && QString::fromStdString(*why).contains(qt_error_string(ENOSPC)), why ? why->c_str() : "no failure");
    QVERIFY(!rec.recording());
    QFile f(place.path());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray kept = f.readAll();
    QVERIFY(kept.startsWith(readingsCsvHeader()) && kept.size() > readingsCsvHeader().size());
    QVERIFY(kept.endsWith('\n'));
    for (const QByteArray& row : kept.split('\n').mid(1))
      QVERIFY2(row.isEmpty() || row.count(',') == readingsCsvHeader().count(','), row.constData());
  }

  // A FIFO would hold the window until something read it: refused before it is opened.
  void recordingIntoAFifoIsRefused() {
    test::UnwritablePlace place(test::UnwritablePlace::Fifo, "r.csv");
    if (!place.skipReason().isEmpty()) QSKIP(qPrintable(place.skipReason()));
    ReadingRecorder rec;
    const auto why = rec.start(place.path());
    QVERIFY2(why && why->find("FIFO") != std::string::npos, why ? why->c_str() : "started");
    QVERIFY(!rec.recording());
    QCOMPARE(place.damage(), QString());
  }
};

QTEST_APPLESS_MAIN(ReadingHistoryTest)
#include "test_reading_history.moc"
