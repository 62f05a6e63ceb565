// SPDX-License-Identifier: GPL-3.0-or-later
// The bus scan on a simulated line of Addressed sensors: what it finds on each kind of line,
// stopping it, connecting to a sensor it found, and an address change that would give two
// sensors one address.
#include <QTest>
#include <algorithm>

#include "connection/bus_scan.h"
#include "connection/discovery.h"
#include "sim/bus_line.h"
#include "support/link_harness.h"

using namespace tavrin;
using namespace std::chrono_literals;

namespace {

Bytes versionQuery(uint8_t a) { return withCrc8({0x31, a, 0xFC}); }
Bytes statusQuery(uint8_t a) { return withCrc8({0x31, a, 0xF0}); }

std::size_t count(const std::vector<Bytes>& frames, const Bytes& f) {
  return static_cast<std::size_t>(std::count(frames.begin(), frames.end(), f));
}

// A line with sensors at `addresses`, each with a level of 1000 + its address.
std::unique_ptr<sim::BusLine> line(const std::vector<int>& addresses) {
  auto l = std::make_unique<sim::BusLine>();
  for (int a : addresses) l->add(static_cast<uint8_t>(a), a == 254 ? 180 : 195, static_cast<uint16_t>(1000 + a));
  l->start();
  return l;
}

// A silence window wide enough for a loaded machine (or a sanitizer's slowness): the tests
// check what is found, not how fast.
constexpr auto kTestMargin = std::chrono::milliseconds(150);

BusScanResult scan(test::LinkHarness& h, int from, int to) {
  BusScanOptions options;
  options.from = from;
  options.to = to;
  options.margin = kTestMargin;
  const auto done = h.link->call<BusScanResult>("scan", [options](LinkContext& c) { return scanBus(c, {}, options); });
  auto result = done->waitFor(60s);
  return result ? *result : BusScanResult{};
}

std::vector<int> addressesOf(const std::vector<FoundSensor>& found) {
  std::vector<int> out;
  for (const auto& f : found) out.push_back(f.address);
  return out;
}

}  // namespace

Q_DECLARE_METATYPE(std::vector<int>)

class BusScanTest : public QObject {
  Q_OBJECT

 private slots:
  void findings_data() {
    QTest::addColumn<std::vector<int>>("sensors");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<std::vector<int>>("found");
    QTest::addColumn<std::vector<int>>("noisy");
    QTest::newRow("none") << std::vector<int>{} << 1 << 30 << std::vector<int>{} << std::vector<int>{};
    QTest::newRow("one at 1") << std::vector<int>{1} << 1 << 30 << std::vector<int>{1} << std::vector<int>{};
    QTest::newRow("one at 254") << std::vector<int>{254} << 240 << 254 << std::vector<int>{254} << std::vector<int>{};
    QTest::newRow("three") << std::vector<int>{3, 17, 40} << 1 << 45 << std::vector<int>{3, 17, 40}
                           << std::vector<int>{};
    QTest::newRow("two at one address") << std::vector<int>{5, 5, 9} << 1 << 12 << std::vector<int>{9}
                                        << std::vector<int>{5};
  }
  void findings() {
    QFETCH(std::vector<int>, sensors);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(std::vector<int>, found);
    QFETCH(std::vector<int>, noisy);
    auto bus = line(sensors);
    test::LinkHarness h({bus->portName()});
    const BusScanResult r = scan(h, from, to);
    QCOMPARE(r.outcome.ending, Outcome::Done);
    QCOMPARE(addressesOf(r.found), found);
    QCOMPARE(std::vector<int>(r.noisy.begin(), r.noisy.end()), noisy);
    const auto frames = bus->received();
    std::vector<int> silent;
    for (int a = from; a <= to; ++a) {
      const bool garbled = std::find(noisy.begin(), noisy.end(), a) != noisy.end();
      const bool answers = garbled || std::find(found.begin(), found.end(), a) != found.end();
      if (!answers) silent.push_back(a);
      // Every address asked once, a garbled answer once more, a silent one again in the
      // second pass.
      QCOMPARE(count(frames, versionQuery(static_cast<uint8_t>(a))), answers && !garbled ? std::size_t{1} : std::size_t{2});
    }
    QCOMPARE(std::vector<int>(r.silent.begin(), r.silent.end()), silent);
    QCOMPARE(r.passes, 2);
    for (const FoundSensor& f : r.found) {
      QCOMPARE(int(f.firmware), f.address == 254 ? 180 : 195);
      QVERIFY(f.reading);
      QCOMPARE(f.reading->level, std::optional<long long>(1000 + f.address));
      QCOMPARE(count(frames, statusQuery(f.address)), std::size_t{1});
    }
    for (int a : noisy) QVERIFY(h.hasLine("шум или два датчика на адресе " + std::to_string(a)));
    QVERIFY(!h.link->isConnected());
    QVERIFY(!r.pagedSensor);
  }

  // One lost reply: the sensor is found in the second pass, and the summary counts the
  // addresses that stayed silent after both.
  void aLostReplyIsAskedAgain() {
    auto bus = line({3, 17});
    bus->injectFault({sim::FaultKind::Silence, 0, {}, [](const Bytes& f) { return f == versionQuery(3); }});
    test::LinkHarness h({bus->portName()});
    const BusScanResult r = scan(h, 1, 20);
    QCOMPARE(r.outcome.ending, Outcome::Done);
    QCOMPARE(addressesOf(r.found), (std::vector<int>{17, 3}));
    QCOMPARE(r.silent.size(), std::size_t{18});
    QVERIFY(h.hasLine("поиск датчиков на шине: проход 2, молчавших адресов: 19"));
    QVERIFY(h.hasLine("поиск датчиков на шине: найдено датчиков: 2, не ответили адресов: 18 после проходов: 2"));
  }

  // A reply that comes after its own window lands in the next address's: it names the
  // sensor it comes from, which is listed, and the next address is not taken for noise.
  void aLateReplyIsCreditedToItsAddress() {
    auto bus = line({3, 17});
    bus->injectFault({sim::FaultKind::Delay, 0, kTestMargin + 100ms, [](const Bytes& f) { return f == versionQuery(3); }});
    test::LinkHarness h({bus->portName()});
    const BusScanResult r = scan(h, 1, 20);
    QCOMPARE(r.outcome.ending, Outcome::Done);
    QCOMPARE(addressesOf(r.found), (std::vector<int>{3, 17}));
    QVERIFY(r.noisy.empty());
    QVERIFY(h.hasLine("поздний ответ адреса 3 в окне адреса 4"));
    QCOMPARE(count(bus->received(), statusQuery(3)), std::size_t{1});
    // Address 4, whose window the late reply took, is asked again.
    QCOMPARE(count(bus->received(), versionQuery(4)), std::size_t{3});
  }

  // The same for a found sensor's poll: its late status reply is that sensor's, and the
  // address whose window it took is not noise.
  void aLatePollReplyIsNotNoise() {
    auto bus = line({3, 17});
    bus->injectFault({sim::FaultKind::Delay, 0, kTestMargin + 100ms, [](const Bytes& f) { return f == statusQuery(3); }});
    test::LinkHarness h({bus->portName()});
    const BusScanResult r = scan(h, 1, 20);
    QCOMPARE(r.outcome.ending, Outcome::Done);
    QCOMPARE(addressesOf(r.found), (std::vector<int>{3, 17}));
    QVERIFY(r.noisy.empty());
    QVERIFY(h.hasLine("поздний ответ на опрос адреса 3 в окне адреса 4"));
  }

  // An adapter that holds every reply back (a USB latency timer of 16 or 20 ms) against the
  // scan's own window: the first late reply teaches the scan the delay, and every sensor is
  // found with no address taken for noise.
  void everyReplyHeldBack_data() {
    QTest::addColumn<int>("delayMs");
    QTest::newRow("16 ms") << 16;
    QTest::newRow("20 ms") << 20;
  }
  void everyReplyHeldBack() {
    QFETCH(int, delayMs);
    auto bus = line({3, 17, 40});
    for (int i = 0; i < 400; ++i) bus->injectFault({sim::FaultKind::Delay, 0, std::chrono::milliseconds(delayMs), {}});
    test::LinkHarness h({bus->portName()});
    BusScanOptions options;
    options.to = 45;
    const auto done = h.link->call<BusScanResult>("scan", [options](LinkContext& c) { return scanBus(c, {}, options); });
    const auto r = done->waitFor(60s);
    QVERIFY(r);
    QCOMPARE(r->outcome.ending, Outcome::Done);
    auto found = addressesOf(r->found);
    std::sort(found.begin(), found.end());
    QCOMPARE(found, (std::vector<int>{3, 17, 40}));
    QVERIFY(r->noisy.empty());
    QVERIFY(h.hasLine("мс позже, окно тишины"));
  }

  void stopsWithinOneExchange() {
    auto bus = line({200});
    test::LinkHarness h({bus->portName()});
    std::atomic<int> at{0};
    auto ended = std::make_shared<Completion<BusScanResult>>();
    BusScanWatch watch;
    watch.progress = [&at](int a, int, int) { at = a; };
    watch.ended = [ended](const BusScanResult& r) { ended->set(r); };
    QVERIFY(h.link->post(busScanJob({}, BusScanOptions{}, watch)));
    QVERIFY(h.waitFor([&] { return at.load() >= 40; }));
    QVERIFY(h.link->isExclusiveBusy());
    QVERIFY(!h.link->FindCom());
    h.link->stopBusScan();
    const auto r = ended->waitFor(10s);
    QVERIFY(r);
    QCOMPARE(r->outcome.ending, Outcome::Stopped);
    QVERIFY(r->found.empty());
    // The address asked when the stop came is the last.
    const auto frames = bus->received();
    QVERIFY(count(frames, versionQuery(static_cast<uint8_t>(at.load() + 2))) == 0);
    QVERIFY(h.waitFor([&] { return !h.link->isExclusiveBusy(); }));
  }

  // A sensor the scan found is connected as discovery would connect it; a scan started while
  // it is connected lets it go first.
  void connectsToAChosenSensorAndScansAgain() {
    auto bus = line({3, 17, 200});
    test::LinkHarness h({bus->portName()});
    QVERIFY(h.link->connectAt(bus->portName(), 17));
    QVERIFY(h.waitFor([&] { return h.link->isConnected() && h.field(Field::LabelCNT) != "0"; }, 60s));
    QVERIFY2(h.waitFor([&] { return h.field(Field::Labellevel) == "1017"; }), h.field(Field::Labellevel).c_str());
    QCOMPARE(h.field(Field::valueIP), std::string("17"));
    QVERIFY(h.waitFor([&] { return count(bus->received(), statusQuery(17)) >= 3; }, 60s));
    QCOMPARE(count(bus->received(), statusQuery(3)), std::size_t{0});

    auto ended = std::make_shared<Completion<BusScanResult>>();
    BusScanWatch watch;
    watch.ended = [ended](const BusScanResult& r) { ended->set(r); };
    BusScanOptions options;
    options.to = 20;
    options.margin = kTestMargin;
    QVERIFY(h.link->post(busScanJob({}, options, watch)));
    const auto r = ended->waitFor(30s);
    QVERIFY(r);
    QCOMPARE(addressesOf(r->found), (std::vector<int>{3, 17}));
    QVERIFY(h.hasLine("Связь с датчиком завершена: порт нужен для другой работы"));
    QVERIFY(!h.link->isConnected());
  }

  // An address another sensor on the line already has refuses the whole write before anything
  // is sent: both stay reachable, and no banner says the settings were set.
  void addressChangeToATakenAddressIsRefused() {
    auto bus = line({3, 17});
    test::LinkHarness h({bus->portName()}, 1000ms, [](LinkOptions& o) { o.sensorPauseScale = 0.05; });
    QVERIFY(h.link->connectAt(bus->portName(), 3));
    QVERIFY(h.waitFor([&] { return h.link->isConnected() && h.field(Field::valueIP) == "3"; }, 60s));
    h.model.set(Field::valueIP, "17");
    h.pressInstall();
    QVERIFY(h.waitForLine("Адрес 17 уже занят другим датчиком на линии: параметры не отправлены, адрес не изменён", 60s));
    QVERIFY(h.waitFor([&] { return h.field(Field::valueIP) == "3"; }));
    QCOMPARE(bus->sensor(0).address(), uint8_t{3});
    QCOMPARE(bus->sensor(1).address(), uint8_t{17});
    const auto frames = bus->received();
    // Neither the settings nor the address went out: the write was refused as a whole.
    QVERIFY(std::none_of(frames.begin(), frames.end(), [](const Bytes& f) { return f.size() > 2 && (f[2] == 0xFB || f[2] == 0xF2); }));
    const auto banners = h.banners();
    QVERIFY(std::find(banners.begin(), banners.end(), Banner::InvalidParameter) != banners.end());
    QVERIFY(std::find(banners.begin(), banners.end(), Banner::ParametersSet) == banners.end());
    QVERIFY(h.link->isConnected());
  }

  // Two sensors answering the probe together give an address neither has: the console names
  // the bus scan.
  void searchOnASharedLineNamesTheBusScan() {
    auto bus = line({3, 17, 200});
    test::LinkHarness h({bus->portName()});
    QVERIFY(!h.connect());
    QVERIFY(h.hasLine("Возможно, на линии несколько датчиков"));
  }
};

QTEST_GUILESS_MAIN(BusScanTest)
#include "test_bus_scan.moc"
