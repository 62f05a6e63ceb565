// SPDX-License-Identifier: GPL-3.0-or-later
// tavrin-cli taring report: the certificate and CSV of a saved table, from the taring tab's
// text file (litres and levels) or its recovery file (everything), and the command line's
// mistakes refused before anything is written.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "logic/taring_record.h"
#include "support/pdf_text.h"
#include "support/process_run.h"

using namespace tavrin;

namespace {

// No port and no --no-scan are added here, since the report works from files. Arguments reach the
// child without a shell, so a value with spaces such as "1 (left)" arrives as one.
test::Run cli(const QStringList& args) {
  QProcess p;
  p.start(TAVRIN_CLI_PATH, args);
  return test::finish(p, 120000);
}

// The file is closed by the destructor on return, so the bytes are flushed before the CLI reads
// them.
QString put(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  return path;
}

// A file that cannot be opened gives a marker instead of an empty array, so a failed comparison
// tells a missing file from an empty one.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// What the taring tab's recovery file holds after three rows of an Addressed sensor.
QByteArray recoveryFile() {
  TaringRecord r;
  // Local time, as the certificate is expected to show it. Rows follow 600000 ms apart, so the
  // three entries fall at 08:30, 08:40 and 08:50, and changedMs, t0 + 1200000, is the time of the
  // last.
  const qint64 t0 = QDateTime(QDate(2026, 6, 1), QTime(8, 30, 0)).toMSecsSinceEpoch();
  const TaringSensor s{SensorKind::Addressed, 3, 195};
  const long long levels[] = {210, 905, 1630};
  for (int i = 0; i < 3; ++i) {
    // Litres go 0, 50, 100 and must agree between rows and entries. The optional from taringRow()
    // is dereferenced unchecked, so the values have to be ones it accepts.
    r.rows.push_back(*taringRow(i * 50, levels[i], kBaseRun));
    r.entries.push_back({i * 50LL, levels[i], t0 + i * 600000LL, true, s});
  }
  r.portionN = 100;
  r.startedMs = t0;
  r.changedMs = t0 + 1200000;
  r.fullPoint = "4000";
  r.emptyPoint = "200";
  r.levelUnit = "N";
  // Written by the program's own serializer, so the test file follows the format when it changes.
  return recordJson(r);
}

}  // namespace

// A test writes its input into a temporary directory, runs the CLI once on it, then reads back the
// PDF as text and the CSV as bytes.
class CliTaringTest : public QObject {
  Q_OBJECT

 private slots:
  void fromTheTabsTextFile() {
    QTemporaryDir dir;
    // The column gaps differ in width, the line ends are CRLF and the last line has none. All
    // three rows must still be read, which rows=3 confirms.
    const QString from = put(dir, "table2026-06-01.txt", "0                 210\r\n50               905\r\n100              1630");
    const auto r = cli({"taring", "report", "--from", from, "--pdf", dir.filePath("c.pdf"), "--csv", dir.filePath("c.csv")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains("rows=3"), qPrintable(r.out));
    const auto pages = test::pdfPages(dir.filePath("c.pdf"));
    // Checked before pages is dereferenced below; without pdftotext installed the test stops here
    // with the reason.
    QVERIFY2(pages, "pdftotext (poppler-utils, scripts/setup) did not read the certificate");
    const QString text = pages->join('\n');
    QVERIFY2(text.contains("Fuel tank taring certificate"), qPrintable(text));  // the command line's English
    QVERIFY(test::hasTableRow(text, 1, 0, 210) && test::hasTableRow(text, 2, 50, 905) && test::hasTableRow(text, 3, 100, 1630));
    // The text file holds no times and no stability marks, so those two columns stay empty but
    // keep their commas.
    QCOMPARE(readAll(dir.filePath("c.csv")), QByteArray("litres,level,time,stable\n0,210,,\n50,905,,\n100,1630,,\n"));
  }

  void fromTheRecoveryFileWithTheInstallersWords() {
    QTemporaryDir dir;
    const QString from = put(dir, "taring-recovery.json", recoveryFile());
    const auto r = cli({"taring", "report", "--from", from, "--pdf", dir.filePath("c.pdf"), "--vehicle", "MAZ 5440",
                        "--tank", "1 (left)", "--technician", "Ivanov"});
    QCOMPARE(r.exitCode, 0);
    // Without --csv no CSV may appear beside the certificate.
    QVERIFY(!QFile::exists(dir.filePath("c.csv")));
    const auto pages = test::pdfPages(dir.filePath("c.pdf"));
    QVERIFY(pages);
    const QString text = pages->join('\n');
    QVERIFY2(text.contains("Addressed, address 3, firmware 195"), qPrintable(text));
    QVERIFY(text.contains("full 4000, empty 200"));
    QVERIFY(text.contains("MAZ 5440") && text.contains("1 (left)") && text.contains("Ivanov"));
    // The second row's time: 08:30 plus one step of ten minutes.
    QVERIFY(text.contains("2026-06-01 08:40:00"));
    QVERIFY(test::hasTableRow(text, 3, 100, 1630));
  }

  // Words starting with @ stand for paths, because the temporary directory does not exist yet when
  // the rows are built; the test puts the real paths in.
  void mistakesAreRefusedAndNothingIsWritten_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    QTest::newRow("no subcommand") << QStringList{"taring", "--from", "@table", "--pdf", "@out"} << 2 << "report";
    QTest::newRow("no --pdf") << QStringList{"taring", "report", "--from", "@table"} << 2 << "--pdf";
    QTest::newRow("no --from") << QStringList{"taring", "report", "--pdf", "@out"} << 2 << "--from";
    QTest::newRow("--csv without a file") << QStringList{"taring", "report", "--from", "@table", "--pdf", "@out", "--csv"} << 2 << "--csv";
    QTest::newRow("missing table") << QStringList{"taring", "report", "--from", "@none", "--pdf", "@out"} << 2 << "cannot read";
    QTest::newRow("not a table") << QStringList{"taring", "report", "--from", "@junk", "--pdf", "@out"} << 2 << "not a taring table";
    QTest::newRow("a port has no place here")
        << QStringList{"taring", "report", "--from", "@table", "--pdf", "@out", "--port", "/dev/null"} << 2 << "--port";
    // The command line is in order here and the failure comes at writing, hence status 7 instead
    // of 2.
    QTest::newRow("output place taken by a folder") << QStringList{"taring", "report", "--from", "@table", "--pdf", "@folder"} << 7
                                                  << "not written";
  }
  void mistakesAreRefusedAndNothingIsWritten() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, said);
    QTemporaryDir dir;
    put(dir, "table.txt", "0                 210\r\n50               905");
    put(dir, "junk.txt", "hello\nworld");
    QDir(dir.path()).mkdir("folder");
    // Works on references, so args itself is changed. A replaced value is a full path and matches
    // none of the later comparisons. Nothing creates none.txt, which makes it the missing table.
    for (QString& a : args) {
      if (a == "@table") a = dir.filePath("table.txt");
      if (a == "@junk") a = dir.filePath("junk.txt");
      if (a == "@none") a = dir.filePath("none.txt");
      if (a == "@out") a = dir.filePath("out.pdf");
      if (a == "@folder") a = dir.filePath("folder");
    }
    const auto r = cli(args);
    QCOMPARE(r.exitCode, status);
    QVERIFY2(r.err.contains(said), qPrintable(r.err));
    // The directory is new for each row, so an out.pdf found here could come only from this run.
    QVERIFY(!QFile::exists(dir.filePath("out.pdf")));
  }

  // Both forms of help must end with status 0: the general one shows the full command line, the
  // command's own one mentions the recovery file as a source.
  void helpNamesTheCommand() {
    const auto r = cli({"--help"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.contains("taring report --from FILE --pdf OUT [--csv OUT]"));
    const auto own = cli({"taring", "--help"});
    QCOMPARE(own.exitCode, 0);
    QVERIFY2(own.out.contains("recovery file"), qPrintable(own.out));
  }
};

QTEST_GUILESS_MAIN(CliTaringTest)
#include "test_cli_taring.moc"
