// SPDX-License-Identifier: GPL-3.0-or-later
// The taring work the window adds around its tab: the two entries of "Настройка", a press
// that waits for a settled reading from a real (simulated) sensor with the banner's tooltip
// saying so, the table offered back at start, and the certificate dialog.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/main_window.h"
#include "app/taring_report_dialog.h"
#include "connection/link.h"
#include "e2e/e2e_rig.h"
#include "logic/taring_record.h"
#include "sim/addressed_sensor.h"
#include "support/pdf_text.h"
#include "ui/form_model.h"
#include "ui/taring_graph.h"
#include "ui/taring_tab.h"
#include "support/idle_window.h"

using namespace tavrin;
using namespace std::chrono_literals;

namespace {

using Window = test::IdleWindow;

// Finds the menu by its shown title. The '&' that marks a keyboard mnemonic is removed first, so
// moving the mnemonic does not break the match; null means no such menu.
QMenu* setupMenu(QMainWindow& w) {
  for (auto* a : w.menuBar()->actions())
    if (a->menu() && QString(a->text()).remove('&') == "Настройка") return a->menu();
  return nullptr;
}

// A saved table of three rows, for i = 0, 1, 2: 0, 20 and 40 litres at levels 300, 1100 and 1900,
// entered one minute apart. The result of taringRow is dereferenced unchecked, so these inputs
// must stay ones it accepts.
TaringRecord threeRows() {
  TaringRecord r;
  // Built in local time, as the recovery question is expected to show 14:05 whatever the machine's
  // time zone.
  const qint64 t0 = QDateTime(QDate(2026, 7, 2), QTime(14, 5, 0)).toMSecsSinceEpoch();
  const long long levels[] = {300, 1100, 1900};
  for (int i = 0; i < 3; ++i) {
    r.rows.push_back(*taringRow(i * 20, levels[i], kBaseRun));
    // Entries run parallel to rows, with the same litres and level at the same index.
    r.entries.push_back({i * 20LL, levels[i], t0 + i * 60000LL, true, TaringSensor{SensorKind::PagedDigital, 1, std::nullopt}});
  }
  // The segments join end to end: the first stops at 196.4, 176, where the second starts.
  r.segments = {{53.5, 180, 196.4, 176, kEvenSegmentColour}, {196.4, 176, 339.3, 172, kOddSegmentColour}};
  r.portionN = 40;
  r.startedMs = t0;
  // Two minutes after the start, which is the third entry's own time.
  r.changedMs = t0 + 120000;
  return r;
}

}  // namespace

// Each slot builds its own window or dialog, so none depends on another having run. Questions, the
// file choice and messages go to callbacks set before the call that needs them, so no slot stops
// for a user.
class TaringWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void setupMenuHasBothEntriesAfterTheSeparator() {
    Window w;
    QMenu* setup = setupMenu(w.window);
    QVERIFY(setup);
    const auto actions = setup->actions();
    int separator = -1, wait = -1, report = -1;
    for (int i = 0; i < actions.size(); ++i) {
      if (actions[i]->isSeparator() && separator < 0) separator = i;
      if (actions[i]->text() == "Тарирование: ждать стабилизации") wait = i;
      if (actions[i]->text() == "Протокол тарирования…") report = i;
    }
    // An entry that was not found stays at -1 and fails here, since the separator must be at index
    // 1 or later.
    QVERIFY(separator > 0 && wait > separator && report > separator);
    QVERIFY(actions[wait]->isCheckable());
    QVERIFY(!actions[wait]->isChecked());
    QVERIFY(!w.window.taringTab()->waitForStable());
    actions[wait]->trigger();
    QVERIFY(w.window.taringTab()->waitForStable());
  }

  void aPressWaitsForTheSensorToSettle() {
    sim::AddressedSensor sensor(1, 195);
    QVERIFY(sensor.start());
    sensor.setLevel(1500);
    test::WindowRig rig({sensor.portName()}, 1000ms, test::quickSensorPauses);
    // Waiting is off by default, so it has to be switched on before the first press.
    rig.window->findChild<QAction*>("taringWaitStableAction")->trigger();
    TaringTab* tab = rig.window->taringTab();
    QVERIFY(rig.pressFind());
    QVERIFY(rig.h.waitFor([&] { return rig.h.link->level() == 1500; }));
    // Pressed before the detector has counted enough quiet polls: the row waits.
    rig.h.model.set(Field::valuePortion, "0");
    QTest::mouseClick(tab->findChild<QPushButton*>("btnPortion"), Qt::LeftButton);
    QVERIFY(tab->waitingForStable());
    QVERIFY2(rig.window->lastReason().contains("ждёт стабилизации"), qPrintable(rig.window->lastReason()));
    auto* list = tab->findChild<QListWidget*>("Portion_listbox");
    QCOMPARE(list->count(), 0);
    QVERIFY(rig.h.waitFor([&] { return list->count() == 1; }, 60s));
    // The padding depends on the litres' length: one digit is followed by 17 spaces, two digits by
    // 15.
    QCOMPARE(list->item(0)->text(), "0" + QString(17, ' ') + "1500");
    const QString tip = list->item(0)->toolTip();
    QVERIFY2(tip.contains("Стабильно: да") && tip.contains("Addressed, адрес 1, ПО 195"), qPrintable(tip));
    QVERIFY(rig.window->lastReason().contains("стабилизировались"));

    // With the reading settled, the next press waits one poll and takes the reading then.
    sensor.setLevel(2100);
    // Without this wait the link could still hold 1500 when the button is pressed.
    QVERIFY(rig.h.waitFor([&] { return rig.h.link->level() == 2100; }));
    rig.h.model.set(Field::valuePortion, "25");
    QTest::mouseClick(tab->findChild<QPushButton*>("btnPortion"), Qt::LeftButton);
    QVERIFY(rig.h.waitFor([&] { return list->count() == 2; }, 30s));
    QCOMPARE(list->item(1)->text(), "25" + QString(15, ' ') + "2100");
  }

  void anUnsavedTableIsOfferedAtStart() {
    QTemporaryDir dir;
    const QString path = dir.filePath("taring-recovery.json");
    {
      // The file is closed, and so flushed, when this block ends; only then can the window read
      // the whole record.
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(recordJson(threeRows()));
    }
    Window w;
    QString asked;
    // Stands in for the question box: it keeps the text for the checks below and answers yes.
    w.window.askContinueTaring = [&asked](const QString& q) {
      asked = q;
      return true;
    };
    w.window.offerTaringRecovery(path);
    QVERIFY2(asked.contains("2026-07-02 14:05") && asked.contains("строк 3") && asked.contains("40 л") &&
                 asked.contains("PagedDigital, адрес 1"),
             qPrintable(asked));
    TaringTab* tab = w.window.taringTab();
    QCOMPARE(tab->table().paramL(), 3);
    QCOMPARE(tab->findChild<QPushButton*>("btnPortion")->text(), "Добавить");
    QCOMPARE(tab->graph().segments(), threeRows().segments);
    // The window keeps the file from now on.
    QVERIFY(tab->flushRecovery().isEmpty());
    // A separate reader on the same path checks what is on disk, not what the tab holds in memory.
    QCOMPARE(TaringRecovery(path).read()->rows, threeRows().rows);
  }

  void theCertificateDialogSavesBothFilesAndRemembersTheFields() {
    QTemporaryDir dir;
    const CertificateFields fields{"ГАЗ 3309", "В456ОР 50", "1", "105", "SN-7", "Сидоров", "ИП Кузнецов"};
    {
      // The block destroys this dialog before the second one is built, so the fields can't be
      // passed on by a live object.
      TaringReportDialog dialog(threeRows());
      dialog.setFields(fields);
      // The name returned has no extension, yet протокол.pdf and протокол.csv are expected: the
      // dialog has to derive both from it.
      dialog.choosePdf = [&dir](QWidget*, const QString& suggested) {
        return suggested.endsWith(".pdf") ? dir.filePath("протокол") : QString();
      };
      QStringList told;
      dialog.tell = [&told](bool written, const QString& text) { told << (written ? "ok " : "failed ") + text; };
      QVERIFY(dialog.save());
      // One message covers both files.
      QCOMPARE(told.size(), 1);
      QVERIFY2(told.front().startsWith("ok ") && told.front().contains("протокол.pdf") && told.front().contains("протокол.csv"),
               qPrintable(told.front()));
    }
    const auto pages = test::pdfPages(dir.filePath("протокол.pdf"));
    QVERIFY2(pages, "pdftotext (poppler-utils, scripts/setup) did not read the certificate");
    const QString text = pages->join('\n');
    QVERIFY(text.contains("ГАЗ 3309") && text.contains("ИП Кузнецов"));
    // The last row of the table: number 3, 2 * 20 = 40 litres, level 1900.
    QVERIFY(test::hasTableRow(text, 3, 40, 1900));
    QVERIFY(QFile::exists(dir.filePath("протокол.csv")));

    // Given only the table and no setFields, so matching fields must come from what the first
    // dialog stored.
    TaringReportDialog again(threeRows());
    QCOMPARE(again.fields().vehicle, fields.vehicle);
    QCOMPARE(again.fields().technician, fields.technician);
    QCOMPARE(again.fields().customer, fields.customer);
  }
};

// Widgets need a QApplication, which this macro creates; the guiless variant would not do.
QTEST_MAIN(TaringWindowTest)
#include "test_taring_window.moc"
