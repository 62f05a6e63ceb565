// SPDX-License-Identifier: GPL-3.0-or-later
// An Addressed sensor end to end: the real link thread and port against the simulated
// sensor over a pseudo-terminal. Checks the bytes on the wire, the console, the banner and
// the form.
#include <QElapsedTimer>
#include <QTest>

#include "protocol/addressed/frames.h"
#include "protocol/addressed/records.h"
#include "sim/addressed_sensor.h"
#include "support/link_harness.h"

using namespace tavrin;
using namespace std::chrono_literals;
using B = tavrin::Banner;

namespace {

const Bytes kIdentify = *fromHex("31FF230081");
const Bytes kProbe = *fromHex("31FFDC");

Bytes statusFrame(uint8_t adr) { return withCrc8({0x31, adr, 0xF0}); }

Bytes guarded(uint8_t adr, uint8_t command, std::initializer_list<uint8_t> args) {
  Bytes f{0x31, adr, command, addressed::kWriteGuard[0], addressed::kWriteGuard[1], addressed::kWriteGuard[2]};
  for (uint8_t a : args) f.push_back(a);
  return withCrc8(std::move(f));
}

bool isStatus(const Bytes& f) { return f.size() == 4 && f[2] == 0xF0; }
bool isSettingsWrite(const Bytes& f) { return f.size() == 9 && f[2] == 0xF2; }

// Real: the sensor's own pauses, for a test whose outcome depends on how long they last.
// Quick: cut short, for a test that only waits through them.
enum class Pauses { Real, Quick };

// A sensor on its own line and the link searching that line alone.
struct Rig {
  explicit Rig(uint8_t firmware = 195, std::chrono::milliseconds readTimeout = 300ms, Pauses pauses = Pauses::Quick)
      : sensor(1, firmware) {
    sensor.start();
    h = std::make_unique<test::LinkHarness>(std::vector<std::string>{sensor.portName()}, readTimeout,
                                            pauses == Pauses::Quick ? test::quickSensorPauses : nullptr);
  }
  ~Rig() { h.reset(); }

  int statusPolls() const {
    const auto frames = sensor.received();
    return static_cast<int>(std::count_if(frames.begin(), frames.end(), isStatus));
  }
  // Waits for n more status requests than there are now.
  bool waitForPolls(int n, std::chrono::milliseconds timeout = 10s) {
    const int target = statusPolls() + n;
    return h->waitFor([&] { return statusPolls() >= target; }, timeout);
  }
  std::vector<Banner> bannersSince(std::size_t from) const {
    const auto b = h->banners();
    return std::vector<Banner>(b.begin() + static_cast<long>(std::min(from, b.size())), b.end());
  }
  bool hasExactLine(const std::string& line) const {
    const auto lines = h->lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // The first poll of the worker has filled the form and shown its reading: the jump from
  // no reading to the first one ends that poll with Stabilizing.
  bool waitForFill() {
    return h->waitFor([&] {
      const auto b = h->banners();
      return h->field(Field::valueIP) == "1" && std::find(b.begin(), b.end(), B::Stabilizing) != b.end();
    });
  }

  sim::AddressedSensor sensor;
  std::unique_ptr<test::LinkHarness> h;
};

// A fault on the next status request; `hit` tells when that request has arrived.
sim::Fault onStatus(sim::FaultKind kind, std::atomic<bool>* hit = nullptr) {
  sim::Fault f;
  f.kind = kind;
  f.match = [hit](const Bytes& frame) {
    if (!isStatus(frame)) return false;
    if (hit) *hit = true;
    return true;
  };
  return f;
}

}  // namespace

class AddressedLinkTest : public QObject {
  Q_OBJECT

 private slots:
  void foundOnlyAt19200_data() {
    QTest::addColumn<QString>("speed");
    QTest::newRow("19200") << "19200";
    QTest::newRow("9600") << "9600";
    QTest::newRow("115200") << "115200";
  }
  void foundOnlyAt19200() {
    QFETCH(QString, speed);
    Rig r;
    r.h->model.set(Field::VarComSpeed, speed.toStdString());
    const bool connected = r.h->connect();
    QCOMPARE(connected, speed == "19200");
    if (!connected) {
      QCOMPARE(r.sensor.received(), std::vector<Bytes>{kIdentify});
      QCOMPARE(r.h->banners(), std::vector<Banner>{B::NoConnection});
      return;
    }
    QCOMPARE(r.sensor.received(),
             (std::vector<Bytes>{kIdentify, kProbe, statusFrame(1), *fromHex("3101FC66")}));
    QVERIFY(r.h->hasLine("firmware = 195"));
    QCOMPARE(r.h->banners(), std::vector<Banner>{B::Connected});
    QCOMPARE(r.h->field(Field::labelCom), r.sensor.portName());
    QCOMPARE(r.h->link->connection().messageAdr(), Bytes{0x01});

    // The first accepted poll fills the form from the sensor.
    r.sensor.setFull(300000);
    r.sensor.setEmpty(1234);
    r.sensor.setMode(0x85);
    QVERIFY(r.waitForFill());
    QCOMPARE(r.h->field(Field::valueF), std::string("300000"));
    QCOMPARE(r.h->field(Field::valueE), std::string("1234"));
    QCOMPARE(r.h->field(Field::varD), std::string("1"));
    QCOMPARE(r.h->field(Field::varT), std::string("0"));
    QCOMPARE(r.h->field(Field::varS), std::string("Минимальная"));
    QCOMPARE(r.h->field(Field::textlevel), std::string("N:"));
  }

  void pollsOnceASecondUntilStable() {
    // Times the polls: nothing cut short.
    Rig r(195, 300ms, Pauses::Real);
    r.sensor.setMode(0x00);  // filter off: stable after seven small changes
    r.sensor.setLevel(2048);
    r.sensor.setTemperature(19);
    r.sensor.setDrift(500, 0, 3);  // the discovery poll and two more jump, then it holds
    QVERIFY(r.h->connect());
    QElapsedTimer clock;
    clock.start();
    const int before = r.statusPolls();
    QVERIFY(r.h->waitForBanner(B::Stabilized, 60s));
    // Stabilizing for the jump from nothing and the one drift step seen, Stabilized on the
    // seventh small change in a row.
    QCOMPARE(r.h->banners(), (std::vector<Banner>{B::Connected, B::Stabilizing, B::Stabilizing, B::Stabilized}));
    QCOMPARE(r.statusPolls() - before, 9);
    // Nine polls with a 1 s sleep before each: never faster than that.
    QVERIFY2(clock.elapsed() >= 8500, "polled without sleeping between polls");
    QCOMPARE(r.h->field(Field::LabelCNT), std::to_string(r.sensor.cnt()));
    QCOMPARE(r.h->field(Field::Labellevel), std::string("2048"));
    QCOMPARE(r.h->field(Field::LabelTemp), std::string("19"));
    QCOMPARE(r.h->field(Field::valueP), std::string("50.01221001221001"));
    QCOMPARE(r.h->link->level(), std::optional<long long>(2048));
    QVERIFY(r.hasExactLine("Текущий уровень = 2048 N"));
    QVERIFY(r.hasExactLine(" t = 19гр"));
    const auto queue = r.h->link->queueSnapshot();
    QVERIFY(std::count(queue.begin(), queue.end(), Task::status) <= 1);
  }

  // A write sends what the form held when "Установить" was pressed, whatever is typed while
  // it waits its turn in the queue.
  void settingsWriteSendsWhatThePressSaw() {
    Rig r;
    QVERIFY(r.h->connect());
    QVERIFY(r.waitForFill());
    r.h->model.set(Field::varD, "1");
    r.h->model.set(Field::varG, "0");
    r.h->model.set(Field::varFrequency, "0");
    r.h->model.set(Field::varT, "1");
    r.h->model.set(Field::varS, "Средняя");
    r.sensor.clearReceived();
    r.h->pressInstall();
    r.h->model.set(Field::varT, "0");
    r.h->model.set(Field::varS, "Отключена");
    const uint8_t flags = addressed::encodeFlags({true, false, false});
    const uint8_t mode = *addressed::encodeMode(true, "Средняя");
    QVERIFY(r.h->waitFor([&] {
      const auto f = r.sensor.received();
      return std::find(f.begin(), f.end(), guarded(1, 0xF2, {flags, mode})) != f.end();
    }, 15s));
    QCOMPARE(r.sensor.mode(), mode);
  }

  void settingsWriteThenAddressChange() {
    Rig r;
    r.sensor.setLevel(1000);
    QVERIFY(r.h->connect());
    QVERIFY(r.waitForFill());
    r.h->model.set(Field::varD, "0");
    r.h->model.set(Field::varG, "1");
    r.h->model.set(Field::varFrequency, "1");  // wins over generation
    r.h->model.set(Field::varT, "0");
    r.h->model.set(Field::varS, "Средняя");
    r.h->model.set(Field::valueIP, "9");
    const std::size_t mark = r.h->banners().size();
    r.sensor.clearReceived();
    r.h->pressInstall();

    QVERIFY(r.h->waitFor([&] {
      const auto f = r.sensor.received();
      return std::find(f.begin(), f.end(), statusFrame(9)) != f.end();
    }, 15s));
    const auto frames = r.sensor.received();
    const Bytes write = guarded(1, 0xF2, {0x04, 0x8A});
    const Bytes change = guarded(1, 0xFB, {0x09});
    auto w = std::find(frames.begin(), frames.end(), write);
    QVERIFY(w != frames.end() && w != frames.begin());
    QVERIFY(frames.end() - w > 2);
    // Whether another sensor on the line answers at 9 is asked before anything is written.
    QCOMPARE(*(w - 1), withCrc8({0x31, 0x09, 0xFC}));
    QCOMPARE(*(w + 1), change);
    // From the address change on, every request goes to the new address.
    QCOMPARE(*(w + 2), statusFrame(9));
    QVERIFY(std::find(w + 2, frames.end(), statusFrame(1)) == frames.end());
    QVERIFY(r.h->hasLine("Ответ на установку параметра пришел верный"));
    QVERIFY(r.h->hasLine("9 <=Смена сетевого адреса "));
    QCOMPARE(r.bannersSince(mark), (std::vector<Banner>{B::ParametersSet, B::Stabilized, B::AddressChange, B::Stabilized}));
    QCOMPARE(r.sensor.address(), uint8_t{9});
    QCOMPARE(r.sensor.flags(), uint8_t{0x04});
    QCOMPARE(r.sensor.mode(), uint8_t{0x8A});

    // The poll after the task refills the form from what the sensor now holds.
    QVERIFY(r.h->waitFor([&] { return r.h->field(Field::textlevel) == "Hz:"; }));
    QCOMPARE(r.h->field(Field::valueIP), std::string("9"));
    QCOMPARE(r.h->field(Field::varG), std::string("0"));
    QCOMPARE(r.h->field(Field::textN), std::string("Hz"));
    QVERIFY(r.h->waitFor([&] { return r.h->field(Field::Labellevel) == "1300"; }));
    QVERIFY(r.h->link->isConnected());
  }

  void settingsEchoFaults_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("staysConnected");
    QTest::newRow("wrong CRC") << int(sim::FaultKind::WrongCrc) << true;
    QTest::newRow("no echo") << int(sim::FaultKind::Silence) << false;
  }
  void settingsEchoFaults() {
    QFETCH(int, fault);
    QFETCH(bool, staysConnected);
    Rig r;
    QVERIFY(r.h->connect());
    QVERIFY(r.waitForFill());
    r.h->model.set(Field::valueIP, "5");
    sim::Fault f;
    f.kind = static_cast<sim::FaultKind>(fault);
    f.match = isSettingsWrite;
    r.sensor.injectFault(f);
    const std::size_t mark = r.h->banners().size();
    r.h->pressInstall();
    if (staysConnected) {
      QVERIFY(r.h->waitForLine("НЕ верный Ответ! на установку параметра"));
      QVERIFY(r.waitForPolls(1, 60s));
      // InvalidParameter, not ParametersSet: the sensor did not confirm what was sent. The
      // address change still follows. (A poll still under way when the task was queued may
      // show its own stabilisation state first.)
      const auto since = r.bannersSince(mark);
      QCOMPARE(std::count(since.begin(), since.end(), B::ParametersSet), 0);
      const std::vector<Banner> fromWrite(std::find(since.begin(), since.end(), B::InvalidParameter), since.end());
      QCOMPARE(fromWrite, (std::vector<Banner>{B::InvalidParameter, B::Stabilized, B::AddressChange, B::Stabilized}));
      QCOMPARE(r.sensor.address(), uint8_t{5});
      QVERIFY(r.h->link->isConnected());
    } else {
      QVERIFY(r.h->waitFor([&] { return !r.h->link->isConnected(); }));
      QCOMPARE(r.bannersSince(mark), std::vector<Banner>{B::NoConnection});
      QCOMPARE(r.sensor.address(), uint8_t{1});
    }
  }

  void calibrationCommands() {
    // The slow answer below is read only because the settle outlasts its delay.
    Rig r(195, 300ms, Pauses::Real);
    r.sensor.setCnt(777777);
    QVERIFY(r.h->connect());
    QVERIFY(r.waitForFill());
    r.h->model.set(Field::valueF, "1000");
    r.h->model.set(Field::valueE, "200");
    std::size_t mark = r.h->banners().size();
    r.sensor.clearReceived();
    // A sensor slow to answer has still stored the point: the reply is read after the settle.
    sim::Fault slow;
    slow.kind = sim::FaultKind::Delay;
    slow.delay = 1500ms;
    slow.match = [](const Bytes& frame) { return frame.size() > 2 && frame[2] == 0xEC; };
    r.sensor.injectFault(slow);
    r.h->link->addTask(TaskRequest::forced(Task::Fullforced, 1000));
    r.h->link->addTask(TaskRequest::forced(Task::Emptyforced, 200));
    QVERIFY(r.h->waitFor([&] { return r.sensor.empty() == 200; }, 60s));
    QVERIFY(r.waitForPolls(1, 60s));
    auto frames = r.sensor.received();
    const Bytes full = guarded(1, 0xEC, {0x00, 0x00, 0x03, 0xE8});
    const auto f = std::find(frames.begin(), frames.end(), full);
    QVERIFY(f != frames.end() && f + 1 != frames.end());
    // Queued together, they run back to back.
    QCOMPARE(*(f + 1), guarded(1, 0xED, {0x00, 0x00, 0x00, 0xC8}));
    QCOMPARE(r.sensor.full(), uint32_t{1000});
    QVERIFY(r.h->hasLine("Устанавливаю полный принудительно"));
    QVERIFY(r.h->hasLine("Устанавливаю пустой принудительно"));
    QVERIFY(r.h->hasLine("ответ: 3E01EC000003E8"));
    QCOMPARE(r.bannersSince(mark), (std::vector<Banner>{B::ParametersSet, B::Stabilized, B::ParametersSet, B::Stabilized}));
    // The poll after the tasks shows what the sensor now holds.
    QVERIFY(r.h->waitFor([&] { return r.h->field(Field::valueF) == "1000"; }));

    mark = r.h->banners().size();
    r.sensor.clearReceived();
    r.h->link->addTask(Task::FullCurrent);
    QVERIFY(r.h->waitFor([&] { return r.h->field(Field::valueF) == "777777"; }, 60s));
    frames = r.sensor.received();
    QVERIFY(std::find(frames.begin(), frames.end(), guarded(1, 0xF5, {})) != frames.end());
    QVERIFY(r.h->hasLine("Устанавливаю полный текущий"));
    QCOMPARE(r.bannersSince(mark), (std::vector<Banner>{B::Wait, B::ParametersSet, B::Stabilized}));
    QVERIFY(r.h->link->isConnected());
  }

  void wrongHeaderIsAskedAgain() {
    Rig r;
    QVERIFY(r.h->connect());
    QVERIFY(r.waitForFill());
    r.sensor.setCnt(4242);
    r.sensor.clearReceived();
    r.sensor.injectFault(onStatus(sim::FaultKind::WrongHeader));
    r.sensor.injectFault(onStatus(sim::FaultKind::WrongHeader));
    QVERIFY(r.h->waitForLine("status try 1 = 3F01F0 3E01F0"));
    QVERIFY(r.h->hasLine("status try 0 = 3F01F0 3E01F0"));
    QVERIFY(r.h->waitFor([&] { return r.h->field(Field::LabelCNT) == "4242"; }));
    QCOMPARE(r.sensor.received(), std::vector<Bytes>(3, statusFrame(1)));
    QVERIFY(!r.h->hasLine("status try 2"));
    QVERIFY(r.h->link->isConnected());
  }

  // The record's length and CRC position follow the firmware read at connecting. With the
  // short record every read runs into the 1 s timeout.
  void firmwareDecidesTheCrcPosition_data() {
    QTest::addColumn<int>("firmware");
    QTest::addColumn<QString>("crcLine");
    QTest::newRow("194") << 194 << "Не корректна контрольная сумма!Status";
    QTest::newRow("195") << 195 << "Не корректна контрольная сумма!Status №2";
  }
  void firmwareDecidesTheCrcPosition() {
    QFETCH(int, firmware);
    QFETCH(QString, crcLine);
    Rig r(static_cast<uint8_t>(firmware), 1000ms);
    QVERIFY(r.h->connect());
    QVERIFY(r.h->hasLine("firmware = " + std::to_string(firmware)));
    r.sensor.setCnt(5555);
    r.sensor.injectFault(onStatus(sim::FaultKind::WrongCrc));
    QVERIFY(r.h->waitFor([&] { return r.hasExactLine(crcLine.toStdString()); }, 60s));
    QCOMPARE(r.h->field(Field::LabelCNT), std::string(" "));
    QVERIFY(r.h->waitFor([&] { return r.h->field(Field::LabelCNT) == "5555"; }, 60s));
    QCOMPARE(r.h->hasLine("Len answer = 24"), firmware == 194);
    QVERIFY(r.h->link->isConnected());
  }

  void silenceDropsAndAnEarlierTaskNeverRuns() {
    Rig r(195, 1000ms);
    QVERIFY(r.h->connect());
    QVERIFY(r.waitForFill());
    std::atomic<bool> asked{false};
    r.sensor.injectFault(onStatus(sim::FaultKind::Silence, &asked));
    QVERIFY(r.h->waitFor([&] { return asked.load(); }));
    // Queued while the link waits for the reply that never comes.
    r.h->pressInstall();
    QVERIFY(r.h->waitFor([&] { return !r.h->link->isConnected(); }));
    QVERIFY(r.h->hasLine("Len answer = 0"));
    QVERIFY(r.h->hasLine("Связь с датчиком потеряна: датчик не отвечает"));
    QCOMPARE(r.h->banners().back(), B::NoConnection);
    QCOMPARE(r.h->field(Field::LabelCNT), std::string("0"));
    QCOMPARE(r.h->field(Field::Labellevel), std::string("0"));
    QCOMPARE(r.h->field(Field::LabelTemp), std::string("0"));

    QVERIFY(r.h->waitFor([&] { return !r.h->link->isBusy(); }));
    QVERIFY(r.h->connect());
    QVERIFY(r.waitForPolls(2));
    const auto frames = r.sensor.received();
    QVERIFY(std::none_of(frames.begin(), frames.end(), isSettingsWrite));
    QVERIFY(r.h->link->isConnected());
  }

  // A line that goes away mid-poll: the console says so beside the banner.
  void hangUpDropsAndSaysWhy() {
    Rig r(195, 1000ms);
    QVERIFY(r.h->connect());
    QVERIFY(r.waitForFill());
    r.sensor.injectFault(onStatus(sim::FaultKind::HangUp));
    QVERIFY(r.h->waitFor([&] { return !r.h->link->isConnected(); }));
    QVERIFY(r.h->hasLine("Связь с датчиком потеряна: порт пропал или линия оборвалась"));
    QCOMPARE(r.h->banners().back(), B::NoConnection);
  }
};

QTEST_GUILESS_MAIN(AddressedLinkTest)
#include "test_addressed_link.moc"
