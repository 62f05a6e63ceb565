// SPDX-License-Identifier: GPL-3.0-or-later
// Discovery on the link thread against scripted lines: what is sent, in which order, and
// how each failure ends.
#include <QElapsedTimer>
#include <QTest>

#include "connection/port_scan.h"
#include "protocol/paged/paged_driver.h"
#include "sim/scripted_device.h"
#include "connection/port_list.h"
#include "support/link_harness.h"

using namespace tavrin;
using namespace std::chrono_literals;

namespace {
// Tests compare whole frames against this page-0 read. The fourth byte is the page number and the
// last is the check byte, so one changed byte fails the match.
const Bytes kIdentify = *fromHex("31FF230081");
const Bytes kProbe = *fromHex("31FFDC");

// A page-0 reply whose kind byte is `kind`.
Bytes pageZero(uint8_t kind) {
  // Four header bytes and 64 zero data bytes make 68 before withCrc8. The resize has to come
  // before page[4] is written, because the vector ends at index 3 until then.
  Bytes page{0x3E, 0xFF, 0x23, 0x00};
  page.resize(68, 0x00);
  page[4] = kind;
  return withCrc8(page);
}

// The handler answers every frame with nullopt, so a search sees an open port that says nothing,
// while received() still records what was sent to it.
std::unique_ptr<sim::ScriptedDevice> silent() {
  auto d = std::make_unique<sim::ScriptedDevice>([](const Bytes&) { return std::optional<Bytes>{}; });
  d->start();
  return d;
}
}  // namespace

// Each slot builds its own harness and compares complete histories of frames, banners and button
// states, so an extra frame or banner fails as surely as a missing one.
class DiscoveryTest : public QObject {
  Q_OBJECT

 private slots:
  void noPortAtAll() {
    test::LinkHarness h({});
    QVERIFY(!h.connect());
    QVERIFY(h.hasLine("Нет доступных COM портов, проверьте подключние."));
    QCOMPARE(h.banners(), std::vector<Banner>{Banner::NoPorts});
    // The history reads as grey when the search starts, then enabled again when it ends, so the
    // user can retry.
    QCOMPARE(h.findButton(), (std::vector<bool>{false, true}));
    QVERIFY(!h.hasLine("PORT"));
  }

  void unrecognisedKindEndsTheSearchAtThatPort() {
    sim::ScriptedDevice odd([](const Bytes& f) -> std::optional<Bytes> {
      // The size is tested before f[2] is read. The reply carries a valid CRC, so the search is
      // ended by the kind byte 'X' and not by a damaged page.
      if (f.size() == 5 && f[2] == 0x23) return pageZero('X');
      return std::nullopt;
    });
    QVERIFY(odd.start());
    // Listed after the odd device. Its empty record is the proof that the search did not move on
    // to the next port.
    auto later = silent();
    test::LinkHarness h({odd.portName(), later->portName()});
    QVERIFY(!h.connect());
    QCOMPARE(odd.received(), std::vector<Bytes>{kIdentify});
    QVERIFY(later->received().empty());
    QCOMPARE(h.banners(), std::vector<Banner>{Banner::NoConnection});
    QCOMPARE(h.field(Field::LabelCNT), std::string("0"));
  }

  void silentPortsAt19200GetIdentifyThenProbe() {
    auto a = silent();
    auto b = silent();
    // The missing port sits between two silent ones, so frames reaching b show that a port which
    // cannot open does not end the search.
    test::LinkHarness h({a->portName(), "/dev/tavrin-no-such-port", b->portName()}, 200ms);
    QVERIFY(!h.connect());
    // The search ends with what each port did.
    const auto lines = h.lines();
    const auto summary = std::find(lines.begin(), lines.end(), "Датчик не найден. Порты:");
    QVERIFY(summary != lines.end());
    // The comparison runs to the end of the console, so nothing may follow the summary. The port
    // that did not open comes first, although it was second in the search list.
    QCOMPARE(std::vector<std::string>(summary + 1, lines.end()),
             (std::vector<std::string>{
                 "  Порт /dev/tavrin-no-such-port не открывается: такого порта нет (адаптер отключён или имя неверно)",
                 "  " + a->portName() + ": открыт, не ответил", "  " + b->portName() + ": открыт, не ответил"}));
    QCOMPARE(a->received(), (std::vector<Bytes>{kIdentify, kProbe}));
    QCOMPARE(b->received(), (std::vector<Bytes>{kIdentify, kProbe}));
    QVERIFY(h.hasLine("PORT " + a->portName()));
    QCOMPARE(h.banners(), std::vector<Banner>{Banner::NoConnection});
    QCOMPARE(h.findButton(), (std::vector<bool>{false, true}));
  }

  void otherSpeedsSendNoProbe() {
    std::atomic<int> baud{0};
    // The handler needs a pointer to the device being constructed, so self is filled in
    // afterwards. That must happen before start(), since a frame arriving earlier would
    // dereference null.
    sim::ScriptedDevice* self = nullptr;
    auto a = std::make_unique<sim::ScriptedDevice>([&](const Bytes&) {
      baud = self->lineBaud();
      return std::optional<Bytes>{};
    });
    self = a.get();
    QVERIFY(a->start());
    test::LinkHarness h({a->portName()}, 200ms);
    h.link->changeEntrySpeedCom("57600");
    QCOMPARE(h.field(Field::textComSpeed), std::string("57600"));
    QVERIFY(!h.connect());
    // Unlike at 19200, the silent port gets the identify frame alone, without kProbe after it.
    QCOMPARE(a->received(), std::vector<Bytes>{kIdentify});
    QCOMPARE(baud.load(), 57600);
  }

  void fixedPortThatCannotOpenEndsQuietly() {
    auto a = silent();
    test::LinkHarness h({a->portName()}, 200ms);
    // A name in valueCOM replaces the port list for the search: the usable port a is never sent a
    // frame.
    h.model.set(Field::valueCOM, "Non COM");
    QVERIFY(!h.connect());
    QVERIFY(h.hasLine("Не удалось открыть порт Non COM"));
    QVERIFY(a->received().empty());
    QVERIFY(h.banners().empty());  // the banner is not changed
    QCOMPARE(h.findButton(), std::vector<bool>{false});  // and the button stays grey
  }

  void rejectedVersionReplyLeavesNoConnectionAndTheNextSearchWorks() {
    std::atomic<int> versions{0};
    // The five-byte page-0 read matches none of these branches and gets silence, which makes the
    // search go on to the probe. The 0x07 answered there is the second byte of the version reply.
    sim::ScriptedDevice sensor([&](const Bytes& f) -> std::optional<Bytes> {
      if (f == *fromHex("31FFDC")) return Bytes{0x07};
      if (f.size() == 4 && f[2] == 0xF0) return Bytes(25, 0x3E);
      if (f.size() == 4 && f[2] == 0xFC) {
        Bytes v = withCrc8({0x3E, 0x07, 0xFC, 0, 0, 0, 0, 195, 0});
        // The post-increment yields 0 for the first request only, so that reply has its last byte
        // flipped; the second request sees 1 and gets an intact reply, whose 195 becomes the
        // firmware number.
        if (versions++ == 0) v.back() ^= 0xFF;  // the first reply fails its CRC
        return v;
      }
      return std::nullopt;
    });
    QVERIFY(sensor.start());
    test::LinkHarness h({sensor.portName()}, 300ms);
    QVERIFY(!h.connect());
    QVERIFY(h.hasLine("Не корректна контрольная сумма!frimwarepac "));
    QVERIFY(h.banners().empty());
    QCOMPARE(h.findButton(), (std::vector<bool>{false, true}));
    // The kind found by the probe is kept even though the connection was refused.
    QCOMPARE(h.link->sensorKind(), SensorKind::Addressed);

    // The port the refused connection left open is searched again.
    QVERIFY(h.connect());
    QCOMPARE(h.link->connection().firmware(), std::optional<uint8_t>(195));
    QCOMPARE(h.banners(), std::vector<Banner>{Banner::Connected});
  }

  void portNamesInNumericOrder() {
    std::vector<std::string> names = {"ttyS10", "ttyUSB0", "ttyS2", "ttyS1", "ttyACM0", "ttyS02"};
    // Digits compare by value, so ttyS2 precedes ttyS10, where plain text order would reverse
    // them. ttyS2 and ttyS02 have equal value and still need a fixed order, the shorter first.
    std::sort(names.begin(), names.end(), portNameLess);
    QCOMPARE(names, (std::vector<std::string>{"ttyACM0", "ttyS1", "ttyS2", "ttyS02", "ttyS10", "ttyUSB0"}));
  }

  void portListRefresh() {
    auto a = silent();
    test::LinkHarness h({"/dev/tavrin-no-such-port", a->portName()});
    QStringList listed;
    // Received on this thread: the list is emitted on the link thread.
    QObject receiver;
    QObject::connect(h.link.get(), &Link::portsListed, &receiver, [&](const QStringList& l) { listed = l; });
    h.link->LisCOM();
    QVERIFY(h.waitFor([&] { return !listed.isEmpty(); }));
    QCOMPARE(listed, QStringList{QString::fromStdString(a->portName())});
    QCOMPARE(h.field(Field::comFWUP), a->portName());
    // The chosen port becomes the only one a search tries.
    changeCom(h.model);
    QCOMPARE(h.field(Field::valueCOM), a->portName());
    QCOMPARE(h.field(Field::labelCom), a->portName());

    test::LinkHarness none({"/dev/tavrin-no-such-port"});
    // The wait below takes a non-empty list as the sign of arrival, so the earlier result must go
    // first. With no usable port the list still holds "Non COM", so the wait can end.
    listed.clear();
    QObject::connect(none.link.get(), &Link::portsListed, &receiver, [&](const QStringList& l) { listed = l; });
    none.link->LisCOM();
    QVERIFY(none.waitFor([&] { return !listed.isEmpty(); }));
    QCOMPARE(listed, QStringList{"Non COM"});

    // Pressed during a search: held off, and said so.
    listed.clear();
    QVERIFY(h.link->FindCom());
    h.link->LisCOM();
    QVERIFY(h.hasLine("обновление списка портов: отказано, идёт поиск устройства"));
    QVERIFY(h.waitFor([&] { return !h.link->isBusy(); }, 60s));
    // Checked only after the search is over: a refused refresh is dropped, not queued for later.
    QVERIFY(listed.isEmpty());
  }

  void closingDuringAReadStopsPromptly() {
    auto a = silent();
    // A read timeout far beyond anything the machine's load could explain.
    auto h = std::make_unique<test::LinkHarness>(std::vector<std::string>{a->portName()}, 600s);
    h->link->FindCom();
    // The first frame must have arrived before the harness is destroyed, so that the link is
    // already waiting for a reply.
    QVERIFY(a->waitForFrames(1, 5000ms) == 1);
    QElapsedTimer clock;
    clock.start();
    h.reset();
    // The bound is 300 s, half the 600 s read timeout: a slow machine passes, and sitting out the
    // read fails.
    QVERIFY2(clock.elapsed() < 300000, "shutdown waited for the read timeout");
  }
};

QTEST_GUILESS_MAIN(DiscoveryTest)
#include "test_discovery.moc"
