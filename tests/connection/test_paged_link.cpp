// SPDX-License-Identifier: GPL-3.0-or-later
// Paged sensors end to end: the real link thread and port against the simulated sensors
// over a pseudo-terminal. Checks the bytes on the wire, the console, the banner and the form.
#include <QTest>

#include <algorithm>

#include "protocol/paged/pages.h"
#include "sim/paged_sensor.h"
#include "support/link_harness.h"

using namespace tavrin;
using namespace std::chrono_literals;
using Variant = sim::PagedSensor::Variant;
using B = tavrin::Banner;

namespace {

Bytes hex(const char* text) { return *fromHex(text); }
const Bytes kPassword = {'6', '1', '8', '2', '3', '5', '4', '7'};

struct Rig {
  // A short read timeout: the writes' 68-byte reads run to it. No test here measures the
  // sensor's pauses: they are cut short.
  explicit Rig(Variant v) : sensor(v) {
    sensor.start();
    h = std::make_unique<test::LinkHarness>(std::vector<std::string>{sensor.portName()}, 300ms,
                                            test::quickSensorPauses);
  }
  ~Rig() { h.reset(); }

  std::size_t indexOf(const Bytes& frame, std::size_t from = 0) const {
    const auto frames = sensor.received();
    for (std::size_t i = from; i < frames.size(); ++i)
      if (frames[i] == frame) return i;
    return frames.size();
  }
  std::size_t count(const Bytes& frame) const {
    const auto frames = sensor.received();
    return static_cast<std::size_t>(std::count(frames.begin(), frames.end(), frame));
  }

  sim::PagedSensor sensor;
  std::unique_ptr<test::LinkHarness> h;
};

}  // namespace

class PagedLinkTest : public QObject {
  Q_OBJECT

 private slots:
  void digitalDiscoveryCopiesPage3() {
    Rig r(Variant::Digital);
    // Page 3 holds a reading range page 2 does not have yet: discovery copies it over.
    r.sensor.setU16(3, paged::kDigital.maxReading, 3000);
    r.sensor.setLevel(1500);
    r.sensor.setTemperature(19);
    r.sensor.setCnt(33333);
    QVERIFY(r.h->connect());

    const auto frames = r.sensor.received();
    QVERIFY(frames.size() >= 5);
    QCOMPARE(frames[0], hex("31FF230081"));
    QCOMPARE(frames[1], hex("31FF230363"));
    QCOMPARE(frames[2].size(), paged::kPageFrameLength);
    QCOMPARE(toHex(ByteView(frames[2]).first(4)), std::string("31FF2202"));
    QCOMPARE(frames[3], hex("31FF0629"));
    QCOMPARE(frames[4], hex("31FF23023D"));
    QCOMPARE(r.sensor.writesAccepted(2), 1);
    QCOMPARE(r.sensor.u16At(2, paged::kDigital.maxReading), uint16_t(3000));
    QVERIFY(r.h->hasLine("DIGITAL"));
    // The first poll's reading is a jump from nothing (Stabilizing), then the connection is made.
    const auto banners = r.h->banners();
    QVERIFY(banners.size() >= 2);
    QCOMPARE(std::vector<Banner>(banners.begin(), banners.begin() + 2),
             (std::vector<Banner>{B::Stabilizing, B::Connected}));

    // The first poll filled the form and showed the readout.
    QVERIFY(r.h->waitFor([&] { return r.h->field(Field::varMaxD) == "3000"; }));
    QCOMPARE(r.h->field(Field::valueIP), std::string("1"));
    QCOMPARE(r.h->field(Field::varS), std::string("Средняя"));
    QCOMPARE(r.h->field(Field::valueF), std::string("60000"));
    QCOMPARE(r.h->field(Field::VarComSpeed), std::string("19200"));
    QVERIFY(r.h->waitFor([&] { return r.h->field(Field::valueP) == "50"; }));
    QCOMPARE(r.h->field(Field::LabelTemp), std::string("19"));
    QCOMPARE(r.h->field(Field::Labellevel), std::string("1500"));
    QCOMPARE(r.h->field(Field::LabelCNT), std::string("33333"));

    // A later poll shows what the sensor reads now.
    r.sensor.setLevel(600);
    QVERIFY(r.h->waitFor([&] { return r.h->field(Field::Labellevel) == "600"; }));
    QVERIFY(r.h->waitFor([&] { return r.h->field(Field::valueP) == "20"; }));
    QVERIFY(r.h->link->isConnected());
  }

  void analogDiscovery() {
    Rig r(Variant::Analog);
    r.sensor.setCnt(25500);  // half-way between 1000 and 50000
    QVERIFY(r.h->connect());
    const auto frames = r.sensor.received();
    QVERIFY(frames.size() >= 2);
    QCOMPARE(frames[0], hex("31FF230081"));
    QCOMPARE(frames[1], hex("31FF23023D"));
    QVERIFY(r.h->hasLine("ANALOG"));
    QVERIFY(r.h->waitFor([&] { return r.h->field(Field::Labellevel) == "50%"; }));
    QCOMPARE(r.h->field(Field::valueP), std::string("50"));
    QCOMPARE(r.h->field(Field::LabelCNT), std::string("25500"));
    QCOMPARE(r.h->link->level(), std::optional<long long>(50));
    QCOMPARE(r.h->field(Field::varTypeA), std::string("Аналоговый"));
    QCOMPARE(r.h->field(Field::varMinD), std::string("4.0"));
    QCOMPARE(r.h->field(Field::varMaxD), std::string("20.0"));
    QCOMPARE(r.h->field(Field::varMaxI), std::string("2000"));
    QCOMPARE(r.h->field(Field::textMinD), std::string("Минимальное показание:\n(0 - 15)"));
  }

  void digitalF2ChangesRate() {
    Rig r(Variant::Digital);
    r.sensor.setLevel(100);
    QVERIFY(r.h->connect());
    QVERIFY(r.h->waitFor([&] { return r.h->field(Field::varMaxD) == "4095"; }));

    r.h->model.set(Field::VarComSpeed, "38400");
    r.h->model.set(Field::varMinD, "10");
    r.h->model.set(Field::varMaxD, "1010");
    r.h->pressInstall();
    // F2 writes page 3 at 19200, the sensor moves to 38400, PageCopy follows at 38400.
    QVERIFY(r.h->waitFor([&] { return r.sensor.writesAccepted(2) == 2; }));
    QCOMPARE(r.sensor.baud(), 38400);
    const std::size_t start = r.indexOf(kPassword);
    const auto frames = r.sensor.received();
    QVERIFY(start + 4 < frames.size());
    QCOMPARE(frames[start + 1], hex("31FF23023D"));
    QCOMPARE(toHex(ByteView(frames[start + 2]).first(6)), std::string("31FF22030108"));
    QCOMPARE(frames[start + 3], hex("31FF230363"));
    QCOMPARE(toHex(ByteView(frames[start + 4]).first(4)), std::string("31FF2202"));
    QCOMPARE(r.sensor.u16At(2, paged::kDigital.minReading), uint16_t(10));

    // Polls go on at the new rate; the first refills the form from the copied page 2.
    r.sensor.setLevel(510);
    QVERIFY(r.h->waitFor([&] { return r.h->field(Field::valueP) == "50"; }));
    QCOMPARE(r.h->field(Field::VarComSpeed), std::string("38400"));
    QCOMPARE(r.h->field(Field::textComSpeed), std::string("38400"));
    QCOMPARE(r.h->field(Field::varMaxD), std::string("1010"));
    QVERIFY(r.h->link->isConnected());
    QVERIFY(!r.h->hasLine("ALARM INSTALL PARAMETRS"));
  }

  void analogF2OnTheWire() {
    Rig r(Variant::Analog);
    r.sensor.setCnt(25500);
    QVERIFY(r.h->connect());
    QVERIFY(r.h->waitFor([&] { return r.h->field(Field::varTypeA) == "Аналоговый"; }));

    r.h->model.set(Field::varTypeA, "Частотный");
    r.h->model.set(Field::varRez, "1");
    r.h->model.set(Field::varMinD, "30");
    r.h->model.set(Field::varMaxD, "100");
    r.h->model.set(Field::varS, "Минимальная");
    // Not part of the settings write: only the refill after it brings the sensor's value back.
    r.h->model.set(Field::valueF, "typed");
    const Bytes page1 = r.sensor.page(1);
    r.h->clearRecords();
    r.h->pressInstall();
    QVERIFY(r.h->waitFor([&] { return r.count(hex("31FFFFC1")) == 1; }, 60s));

    const std::size_t p1 = r.indexOf(hex("31FF2301DF"));
    const auto frames = r.sensor.received();
    QVERIFY(p1 >= 1 && p1 + 6 < frames.size());
    QCOMPARE(frames[p1 - 1], hex("31FF23023D"));
    QCOMPARE(frames[p1 + 1], kPassword);
    const Bytes& page3 = frames[p1 + 2];
    QCOMPARE(page3.size(), paged::kPageFrameLength);
    QCOMPARE(toHex(ByteView(page3).first(4)), std::string("31FF2203"));
    QCOMPARE(frames[p1 + 3], kPassword);
    QCOMPARE(frames[p1 + 4], kPassword);
    Bytes writeBack{0x31, 0xFF, 0x22, 0x01};
    writeBack.insert(writeBack.end(), page1.begin(), page1.end());
    QCOMPARE(frames[p1 + 5], withCrc8(writeBack));
    QCOMPARE(frames[p1 + 6], hex("31FFFFC1"));
    // The sensor checked both CRCs and took both pages.
    QCOMPARE(r.sensor.writesAccepted(3), 1);
    QCOMPARE(r.sensor.writesAccepted(1), 1);
    QCOMPARE(int(r.sensor.byteAt(2, paged::kAnalog.outputType)), 21);
    QCOMPARE(r.sensor.u16At(2, paged::kAnalog.freqMin), uint16_t(30));
    QCOMPARE(r.sensor.u16At(2, paged::kAnalog.freqMax), uint16_t(100));
    QCOMPARE(int(r.sensor.byteAt(2, paged::kAnalog.filter)), 10);

    // ParametersSet for the closing pause, then Stabilized; the next poll refills the form
    // from the sensor.
    QVERIFY(r.h->waitFor([&] {
      const auto b = r.h->banners();
      const auto set = std::find(b.begin(), b.end(), B::ParametersSet);
      return set != b.end() && std::find(set, b.end(), B::Stabilized) != b.end();
    }, 10s));
    // The refill writes valueF early and the range caption last: wait for the whole of it.
    const std::string full = std::to_string(r.sensor.u24At(2, paged::kAnalog.full));
    const std::string caption = "Максимальное показание:\n(100 - 2000)";
    QVERIFY(r.h->waitFor([&] { return r.h->field(Field::valueF) == full && r.h->field(Field::textMaxD) == caption; }));
    QCOMPARE(r.h->field(Field::varMaxD), std::string("100"));
    QCOMPARE(r.h->field(Field::varTypeA), std::string("Частотный"));
    QCOMPARE(r.h->field(Field::varRez), std::string("1"));
    QVERIFY(r.h->link->isConnected());
  }

  // Every page of a poll garbled on the line: the connection drops, and the console says why.
  void damagedRepliesDropAndSayWhy() {
    Rig r(Variant::Digital);
    QVERIFY(r.h->connect());
    for (int i = 0; i < 3; ++i) {
      sim::Fault garble;
      garble.kind = sim::FaultKind::WrongCrc;
      garble.match = [](const Bytes& f) { return f == hex("31FF23023D"); };
      r.sensor.injectFault(garble);
    }
    QVERIFY(r.h->waitFor([&] { return !r.h->link->isConnected(); }, 60s));
    QVERIFY(r.h->hasLine("Связь с датчиком потеряна: ответы датчика повреждены (неверная контрольная сумма)"));
  }

  // Page 1 garbled on the line on its way to the program: writing page 3 would leave the
  // sensor without the page 1 that matches it, so nothing is written and the banner says so.
  void analogSaveWithDamagedPage1WritesNothing() {
    Rig r(Variant::Analog);
    QVERIFY(r.h->connect());
    QVERIFY(r.h->waitFor([&] { return r.h->field(Field::varTypeA) == "Аналоговый"; }));
    const Bytes pages[] = {r.sensor.page(1), r.sensor.page(2), r.sensor.page(3)};
    sim::Fault garble;
    garble.kind = sim::FaultKind::WrongCrc;
    garble.match = [](const Bytes& f) { return f == hex("31FF2301DF"); };
    r.sensor.injectFault(garble);
    r.h->model.set(Field::varS, "Минимальная");
    r.h->clearRecords();
    r.h->pressInstall();
    QVERIFY(r.h->waitForLine("страница 3 не записана", 60s));
    QVERIFY(r.h->waitForBanner(B::Error));
    QCOMPARE(r.h->countLines("неверной контрольной суммой"), 1);
    // The next poll shows the sensor still there; nothing reached its memory.
    const std::size_t polled = r.sensor.received().size();
    QVERIFY(r.h->waitFor([&] { return r.sensor.received().size() > polled; }));
    QCOMPARE(r.sensor.writesAccepted(3), 0);
    QCOMPARE(r.sensor.writesAccepted(1), 0);
    QCOMPARE(r.count(hex("31FFFFC1")), std::size_t(0));
    QCOMPARE(r.sensor.page(1), pages[0]);
    QCOMPARE(r.sensor.page(2), pages[1]);
    QCOMPARE(r.sensor.page(3), pages[2]);
    const auto b = r.h->banners();
    QVERIFY(std::find(b.begin(), b.end(), B::ParametersSet) == b.end());
    QVERIFY(r.h->link->isConnected());
  }
};

QTEST_GUILESS_MAIN(PagedLinkTest)
#include "test_paged_link.moc"
