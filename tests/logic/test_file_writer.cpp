// SPDX-License-Identifier: GPL-3.0-or-later
// The one file writer: a whole file replaces the earlier one only once every byte is in, and
// a place that cannot take it leaves what was there as it was; an appended file grows by whole
// lines only and says why it stopped.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#include "logic/file_writer.h"
#include "support/unwritable_place.h"

using namespace tavrin;

namespace {
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}
}  // namespace

class FileWriterTest : public QObject {
  Q_OBJECT

 private slots:
  void wholeFileReplacesTheEarlierOne() {
    QTemporaryDir dir;
    const QString path = dir.filePath("table.txt");
    QCOMPARE(writeWholeFile(path, "first\n"), QString());
    QCOMPARE(readAll(path), QByteArray("first\n"));
    QCOMPARE(writeWholeFile(path, "second"), QString());
    QCOMPARE(readAll(path), QByteArray("second"));
    QCOMPARE(writeWholeFile(path, {}), QString());  // an empty table, an empty file
    QCOMPARE(readAll(path), QByteArray());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"table.txt"});
  }

  void wholeFileRefused_data() { test::UnwritablePlace::addRows(); }
  void wholeFileRefused() {
    TAVRIN_UNWRITABLE_PLACE(place, "tank.json");
    // More than the disk's last page, so a full disk cannot take it.
    const QByteArray bytes(10000, 'n');
    const QString why = place.attempt([&](const QString& path) { return writeWholeFile(path, bytes); });
    QVERIFY2(why.contains(reason), qPrintable(why));
    QCOMPARE(place.damage(), QString());
  }

  void wholeFileIntoMissingFolder() {
    QTemporaryDir dir;
    QCOMPARE(writeWholeFile(dir.filePath("missing/table.txt"), "x"), QString("Папка не существует."));
    QVERIFY(!QFileInfo::exists(dir.filePath("missing")));
  }

  void appendedLines() {
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    LineAppender log;
    QCOMPARE(log.open(path), QString());
    QCOMPARE(log.append("one\n"), QString());
    log.close();
    QCOMPARE(log.open(path), QString());  // another run goes on after the earlier lines
    QCOMPARE(log.append("two\n"), QString());
    QCOMPARE(log.size(), 8);
    QCOMPARE(readAll(path), QByteArray("one\ntwo\n"));
  }

  // A line that fills the disk half way is cut back off: the file ends with its last whole
  // line, and the reason is the system's.
  void appendOnFullDiskKeepsWholeLines() {
    test::UnwritablePlace place(test::UnwritablePlace::FullDisk, "readings.csv");
    if (!place.skipReason().isEmpty()) QSKIP(qPrintable(place.skipReason()));
    LineAppender log;
    QCOMPARE(log.open(place.path()), QString());
    // The earlier line's page has room for most of this one, not all of it.
    const QString why = log.append(QByteArray(6000, 'r') + '\n');
    QVERIFY2(why.contains(qt_error_string(ENOSPC)), qPrintable(why));
    QVERIFY(!log.isOpen());
    QCOMPARE(place.damage(), QString());
  }

  void appendRefused_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("FIFO") << int(test::UnwritablePlace::Fifo) << QString("канал (FIFO)");
    QTest::newRow("folder") << int(test::UnwritablePlace::Folder) << QString("папка");
  }
  void appendRefused() {
    TAVRIN_UNWRITABLE_PLACE(place, "log.txt");
    LineAppender log;
    const QString why = log.open(place.path());  // a FIFO opened for writing would hang here
    QVERIFY2(why.contains(reason), qPrintable(why));
    QVERIFY(!log.isOpen());
    QCOMPARE(place.damage(), QString());
  }

  // A device is appended to as it is, never replaced; its failure is named.
  void appendToDevice() {
    test::UnwritablePlace place(test::UnwritablePlace::Device, "full");
    LineAppender log;
    QCOMPARE(log.open(place.path()), QString());
    const QString why = log.append("line\n");
    QVERIFY2(why.contains(qt_error_string(ENOSPC)), qPrintable(why));
    QCOMPARE(place.damage(), QString());
  }
};

QTEST_GUILESS_MAIN(FileWriterTest)
#include "test_file_writer.moc"
