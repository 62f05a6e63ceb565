// SPDX-License-Identifier: GPL-3.0-or-later
// The taring certificate as the customer reads it: every row's litres and level, the sensor
// and its firmware, the installer's fields, the rows that did not rise, the signatures, a
// table longer than a page, and the window's language; the CSV beside it.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "logic/language.h"
#include "logic/taring_record.h"
#include "report/taring_certificate.h"
#include "support/pdf_text.h"

using namespace tavrin;

namespace {

// Each test has writeTaringReport() write a PDF into a temporary directory, then reads the pages
// back as text and searches them for rows and labels. The input comes from sample(), whose fourth
// row does not rise, or in one test from loadTaringTable(). pdfOf() does the writing and aborts
// the program when no report is written, so the test of an unwritable path calls the writer
// directly. The language belongs to the whole application, so the English test has to set Russian
// again for whatever runs after it.
CertificateInput sample(int rows) {
  CertificateInput in;
  // Built from local time, so row 2, 90 seconds later, is expected in the certificate as 10:01:30.
  const qint64 t0 = QDateTime(QDate(2026, 5, 4), QTime(10, 0, 0)).toMSecsSinceEpoch();
  const TaringSensor sensor{SensorKind::Addressed, 12, 195};
  for (int i = 0; i < rows; ++i) {
    // Row 4 (index 3) stays at the level of row 3: it must be marked.
    const long long level = i == 3 ? 100 + 2 * 37 : 100 + i * 37;
    // Row 2 (i = 1) is 10 litres at level 137, not stable. Stability alternates so that the CSV
    // comparison meets both values.
    in.entries.push_back({i * 10LL, level, t0 + i * 90000LL, i % 2 == 0, sensor});
  }
  in.sensor = sensor;
  in.fullPoint = "3980";
  in.emptyPoint = "105";
  in.levelUnit = "N";
  in.date = QDate(2026, 5, 4);
  in.fields = {"КАМАЗ 65115", "А123ВС 77", "2", "400", "SN-0042", "Петров П. П.", "ООО Перевозчик"};
  return in;
}

// A non-null csv both asks for the CSV and receives its path; with null, the writer gets an empty
// path for it.
QString pdfOf(const CertificateInput& in, const QTemporaryDir& dir, QString* csv = nullptr) {
  const QString pdf = dir.filePath("certificate.pdf");
  const QString csvPath = dir.filePath("table.csv");
  const QString why = writeTaringReport(in, pdf, csv ? csvPath : QString());
  // QVERIFY returns from a void function, so it cannot be used in a helper that returns a value.
  if (!why.isEmpty()) qFatal("not written: %s", qPrintable(why));
  if (csv) *csv = csvPath;
  return pdf;
}

}  // namespace

class TaringCertificateTest : public QObject {
  Q_OBJECT

 private slots:
  void holdsEveryRowTheSensorAndTheFields() {
    QTemporaryDir dir;
    const CertificateInput in = sample(6);
    QString csv;
    const auto pages = test::pdfPages(pdfOf(in, dir, &csv));
    QVERIFY2(pages, "pdftotext (poppler-utils, scripts/setup) did not read the certificate");
    const QString text = pages->join('\n');
    QVERIFY(text.contains("Протокол тарирования топливного бака"));
    QVERIFY(text.contains("2026-05-04"));
    for (std::size_t i = 0; i < in.entries.size(); ++i)
      QVERIFY2(test::hasTableRow(text, static_cast<int>(i) + 1, in.entries[i].litres, in.entries[i].level),
               qPrintable(QString("row %1 missing in:\n%2").arg(i + 1).arg(text)));
    QVERIFY2(text.contains("Addressed, адрес 12, ПО 195"), qPrintable(text));
    QVERIFY(text.contains("полный 3980, пустой 105"));
    for (const QString& field : {in.fields.vehicle, in.fields.registration, in.fields.sensorSerial,
                                 in.fields.technician, in.fields.customer})
      QVERIFY2(text.contains(field), qPrintable(field));
    QVERIFY(text.contains("2026-05-04 10:01:30"));  // row 2's time
    // Row 4 is marked in the table and named under it.
    QVERIFY(test::hasTableRow(text, 4, 30, 174));
    // MultilineOption lets ^ match at the start of each line, not only of the whole text. The
    // optional space covers a text reader that separates the number from its asterisk.
    QVERIFY(text.contains(QRegularExpression("^\\s*4\\s?\\*", QRegularExpression::MultilineOption)));
    QVERIFY(text.contains("строки 4"));
    QVERIFY(text.contains("Техник:") && text.contains("Заказчик:"));

    // The CSV beside it is the same table.
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const auto back = readTaringCsv(f.readAll().toStdString());
    QVERIFY(back);
    // A failed QCOMPARE leaves the test, so the loop below cannot index past the end of a shorter
    // table.
    QCOMPARE(back->size(), in.entries.size());
    for (std::size_t i = 0; i < in.entries.size(); ++i) {
      QCOMPARE((*back)[i].litres, in.entries[i].litres);
      QCOMPARE((*back)[i].level, in.entries[i].level);
      QCOMPARE((*back)[i].ms, in.entries[i].ms);
      QCOMPARE((*back)[i].stable, in.entries[i].stable);
    }
  }

  void aLongTableRunsOverPagesAndKeepsEveryRow() {
    QTemporaryDir dir;
    const CertificateInput in = sample(300);
    const auto pages = test::pdfPages(pdfOf(in, dir));
    QVERIFY(pages);
    // A lower bound, so moderate layout changes pass as long as 300 rows still need five pages.
    QVERIFY2(pages->size() >= 5, qPrintable(QString::number(pages->size())));
    const QString text = pages->join('\n');
    for (std::size_t i = 0; i < in.entries.size(); ++i)
      QVERIFY2(test::hasTableRow(text, static_cast<int>(i) + 1, in.entries[i].litres, in.entries[i].level),
               qPrintable(QString("row %1").arg(i + 1)));
    // Each page of the table has its heading, and the signatures close the last page.
    for (int p = 1; p < pages->size(); ++p) QVERIFY2((*pages)[p].contains("Литры, л"), qPrintable(QString::number(p)));
    QVERIFY(pages->back().contains("Заказчик:"));
  }

  void aTableFromTheTextFileKnowsLittleAndSaysSo() {
    QTemporaryDir dir;
    // Only litres and level, with CRLF line ends and no times or sensor. Level 350 repeats, so row
    // 3 is the one reported as not rising.
    const LoadedTable table = loadTaringTable("0                 100\r\n10               350\r\n20               350");
    QVERIFY(table.problem.isEmpty());
    const auto pages = test::pdfPages(pdfOf(certificateInput(table), dir));
    QVERIFY(pages);
    const QString text = pages->join('\n');
    QVERIFY(test::hasTableRow(text, 1, 0, 100) && test::hasTableRow(text, 2, 10, 350) && test::hasTableRow(text, 3, 20, 350));
    QVERIFY(text.contains("строки 3"));
  }

  void inEnglishWhenTheWindowIs() {
    QVERIFY(useLanguage(*qApp, "tavrin-monitor", Language::English));
    QTemporaryDir dir;
    const auto pages = test::pdfPages(pdfOf(sample(4), dir));
    // Restored before pages is checked: a failing QVERIFY returns at once and would leave later
    // tests in English.
    QVERIFY(useLanguage(*qApp, "tavrin-monitor", Language::Russian));
    QVERIFY(pages);
    const QString text = pages->join('\n');
    QVERIFY2(text.contains("Fuel tank taring certificate") && text.contains("Addressed, address 12, firmware 195"),
             qPrintable(text));
    QVERIFY(!text.contains("Протокол"));
  }

  void anUnwritablePlaceIsSaid() {
    QTemporaryDir dir;
    // A directory already holding the PDF's name makes the file impossible to open for writing,
    // whatever rights the user running the test has.
    QVERIFY(QDir(dir.path()).mkdir("taken.pdf"));
    const QString why = writeTaringReport(sample(2), dir.filePath("taken.pdf"), {});
    QVERIFY(!why.isEmpty());
  }
};

QTEST_MAIN(TaringCertificateTest)
#include "test_taring_certificate.moc"
