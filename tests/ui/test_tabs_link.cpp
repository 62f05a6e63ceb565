// SPDX-License-Identifier: GPL-3.0-or-later
// The calibration and taring tabs wired to the real link thread, against the simulated
// Addressed sensor over a pseudo-terminal: the frames the buttons put on the wire and the
// readings the taring table records.
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "app/link_wiring.h"
#include "protocol/addressed/frames.h"
#include "sim/addressed_sensor.h"
#include "support/link_harness.h"
#include "ui/calibration_tab.h"
#include "ui/taring_tab.h"

using namespace tavrin;
using namespace std::chrono_literals;

namespace {

Bytes guarded(uint8_t command, std::initializer_list<uint8_t> args) {
  Bytes f{0x31, 0x01, command, addressed::kWriteGuard[0], addressed::kWriteGuard[1], addressed::kWriteGuard[2]};
  for (uint8_t a : args) f.push_back(a);
  return withCrc8(std::move(f));
}

// A connected sensor and the hooks the window would give the tabs. The calibration
// commands' settles are waited through, not measured: they are cut short.
struct Rig {
  Rig() : sensor(1, 195) {
    sensor.start();
    h = std::make_unique<test::LinkHarness>(std::vector<std::string>{sensor.portName()}, 1000ms,
                                            test::quickSensorPauses);
  }
  ~Rig() { h.reset(); }

  LinkHooks hooks() {
    LinkHooks k = linkHooks(*h->link);
    k.console = [this](const std::string& l) { lines.push_back(l); };
    return k;
  }
  // The link's console, for a failure message.
  QByteArray linkLog() const {
    QByteArray out = "tab: ";
    for (const auto& l : lines) out += QByteArray::fromStdString(l) + " | ";
    out += "valueE=" + QByteArray::fromStdString(h->field(Field::valueE)) +
           " valueF=" + QByteArray::fromStdString(h->field(Field::valueF)) + "\nlink:\n";
    for (const auto& l : h->lines()) out += QByteArray::fromStdString(l) + "\n";
    return out;
  }
  bool sent(const Bytes& frame) const {
    const auto f = sensor.received();
    return std::find(f.begin(), f.end(), frame) != f.end();
  }

  sim::AddressedSensor sensor;
  std::unique_ptr<test::LinkHarness> h;
  std::vector<std::string> lines;
};

}  // namespace

class TabsLinkTest : public QObject {
  Q_OBJECT

 private slots:
  void calibrationButtonsOnTheWire() {
    Rig r;
    r.sensor.setCnt(5000);
    CalibrationTab tab(r.h->model, r.hooks());
    QVERIFY(r.h->connect());
    QVERIFY(r.h->waitFor([&] { return !r.h->field(Field::valueF).empty(); }));
    r.h->model.set(Field::valueE, "200");
    r.h->model.set(Field::valueF, "1000");

    // Normal mode: the full row takes the current measurement.
    r.sensor.clearReceived();
    QTest::mouseClick(tab.findChild<QPushButton*>("btnFullCurrent"), Qt::LeftButton);
    QVERIFY2(r.h->waitFor([&] { return r.sent(guarded(0xF5, {})); }, 60s), r.linkLog().constData());
    // The refill writes valueF before valueE: typing waits until it has ended.
    QVERIFY(r.h->waitFor([&] { return r.h->field(Field::valueF) == "5000" && r.h->link->connection().formFilled(); }, 60s));

    // Edit mode: the empty row's button writes both typed values, full first.
    QTest::mouseClick(tab.findChild<QCheckBox*>("edit_checkbutton"), Qt::LeftButton);
    r.h->model.set(Field::valueE, "200");
    r.h->model.set(Field::valueF, "1000");
    r.sensor.clearReceived();
    QTest::mouseClick(tab.findChild<QPushButton*>("btnEmptyCurrent"), Qt::LeftButton);
    QVERIFY2(r.h->waitFor([&] { return r.sensor.empty() == 200 && r.sensor.full() == 1000; }, 60s),
             r.linkLog().constData());
    const auto frames = r.sensor.received();
    const auto f = std::find(frames.begin(), frames.end(), guarded(0xEC, {0x00, 0x00, 0x03, 0xE8}));
    QVERIFY(f != frames.end() && f + 1 != frames.end());
    QCOMPARE(*(f + 1), guarded(0xED, {0x00, 0x00, 0x00, 0xC8}));
    QCOMPARE(r.lines, (std::vector<std::string>{"0", "Режим редактирования калибровки ON", "1"}));
  }

  void taringRecordsTheReading() {
    Rig r;
    r.sensor.setLevel(1234);
    TaringTab tab(r.h->model, r.hooks());
    QTest::mouseClick(tab.findChild<QPushButton*>("btnPortion"), Qt::LeftButton);
    auto* list = tab.findChild<QListWidget*>("Portion_listbox");
    QCOMPARE(list->count(), 0);  // no reading yet this run
    QVERIFY(r.h->connect());
    QVERIFY(r.h->waitFor([&] { return r.h->link->level() == 1234; }));
    r.h->model.set(Field::valuePortion, "0");
    QTest::mouseClick(tab.findChild<QPushButton*>("btnPortion"), Qt::LeftButton);
    r.sensor.setLevel(2345);
    QVERIFY(r.h->waitFor([&] { return r.h->link->level() == 2345; }));
    r.h->model.set(Field::valuePortion, "15");
    QTest::mouseClick(tab.findChild<QPushButton*>("btnPortion"), Qt::LeftButton);
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), "0" + QString(17, ' ') + "1234");
    QCOMPARE(list->item(1)->text(), "15" + QString(15, ' ') + "2345");
  }
};

QTEST_MAIN(TabsLinkTest)
#include "test_tabs_link.moc"
