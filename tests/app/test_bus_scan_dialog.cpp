// SPDX-License-Identifier: GPL-3.0-or-later
// The bus scan's window against a simulated line: the sensors found fill the table, and
// "Подключить" connects to the chosen one as a search would have, also while the scan runs.
#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <algorithm>

#include "app/bus_scan_dialog.h"
#include "sim/bus_line.h"
#include "support/link_harness.h"

using namespace tavrin;
using namespace std::chrono_literals;

class BusScanDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void scanThenConnectTheChosenSensor() {
    sim::BusLine bus;
    bus.add(3, 195, 1003);
    bus.add(20, 195, 1200);
    QVERIFY(bus.start());
    test::LinkHarness h({bus.portName()});
    BusScanDialog dialog(*h.link);
    dialog.show();
    // A window wide enough for a loaded machine; the range covers the line.
    BusScanOptions options;
    options.to = 25;
    options.margin = std::chrono::milliseconds(150);
    QVERIFY(dialog.start(options));
    auto* table = dialog.findChild<QTableWidget*>("busScanTable");
    auto* connect = dialog.findChild<QPushButton*>("busScanConnect");
    auto* stop = dialog.findChild<QPushButton*>("busScanStop");
    QVERIFY(table && connect && stop);
    QVERIFY(stop->isEnabled());
    QVERIFY(!connect->isEnabled());
    QVERIFY(h.waitFor([&] { return !stop->isEnabled(); }, 60s));
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->item(0, 0)->text(), QString("3"));
    QCOMPARE(table->item(1, 0)->text(), QString("20"));
    QCOMPARE(table->item(1, 1)->text(), QString("195"));
    QCOMPARE(table->item(1, 2)->text(), QString("1200"));
    QVERIFY(connect->isEnabled());

    table->selectRow(1);
    connect->click();
    QVERIFY(h.waitFor([&] { return h.link->isConnected(); }, 60s));
    QVERIFY(h.waitFor([&] { return h.field(Field::Labellevel) == "1200"; }));
    QCOMPARE(h.field(Field::valueIP), std::string("20"));
    const auto banners = h.banners();
    QVERIFY(std::find(banners.begin(), banners.end(), Banner::Connected) != banners.end());
  }

  // The technician sees the sensor they want before the line has been asked through:
  // "Подключить" stops the scan and connects to it.
  void connectWhileTheScanRuns() {
    sim::BusLine bus;
    bus.add(3, 195, 1003);
    bus.add(250, 195, 1250);
    QVERIFY(bus.start());
    test::LinkHarness h({bus.portName()});
    BusScanDialog dialog(*h.link);
    dialog.show();
    BusScanOptions options;
    options.margin = std::chrono::milliseconds(150);
    QVERIFY(dialog.start(options));
    auto* window = dialog.findChild<QSpinBox*>("busScanWindow");
    QVERIFY(window);
    QCOMPARE(window->value(), 150);
    QVERIFY(!window->isEnabled());
    auto* table = dialog.findChild<QTableWidget*>("busScanTable");
    auto* connect = dialog.findChild<QPushButton*>("busScanConnect");
    QVERIFY(h.waitFor([&] { return table->rowCount() == 1 && connect->isEnabled(); }, 60s));
    QCOMPARE(table->item(0, 0)->text(), QString("3"));
    connect->click();
    QVERIFY(h.waitFor([&] { return h.link->isConnected(); }, 60s));
    QVERIFY(h.waitFor([&] { return h.field(Field::Labellevel) == "1003"; }));
    QCOMPARE(h.field(Field::valueIP), std::string("3"));
    // The scan ended where it was: the far sensor was never asked.
    const auto frames = bus.received();
    QVERIFY(std::find(frames.begin(), frames.end(), withCrc8({0x31, 250, 0xFC})) == frames.end());
  }
};

QTEST_MAIN(BusScanDialogTest)
#include "test_bus_scan_dialog.moc"
