// SPDX-License-Identifier: GPL-3.0-or-later
// The bus scan's window against a simulated line: the sensors found fill the table, and
// "Подключить" connects to the chosen one as a search would have.
#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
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
};

QTEST_MAIN(BusScanDialogTest)
#include "test_bus_scan_dialog.moc"
