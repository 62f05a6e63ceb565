// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated sensors on a line inside the program, as a platform without pseudo-terminals
// serves them: the real link finds and polls them by their registered names, takes their
// faults as it takes them on a pseudo-terminal, loses them when the line hangs up and still
// stops at once; the scan finds the names only while their devices run.
#include <QElapsedTimer>
#include <QTest>
#include <thread>

#include "connection/credentials.h"
#include "connection/port_by_name.h"
#include "connection/port_registry.h"
#include "connection/port_scan.h"
#include "firmware/restore.h"
#include "firmware/test_program.h"
#include "protocol/bootloader/image.h"
#include "sim/addressed_sensor.h"
#include "sim/bootloader_device.h"
#include "sim/paged_sensor.h"
#include "sim/scripted_device.h"
#include "support/link_harness.h"

using namespace tavrin;
using namespace std::chrono_literals;
using B = tavrin::Banner;

namespace {

enum class Line { Pty, InProcess };

bool startOn(sim::SimDevice& device, Line line) { return line == Line::Pty ? device.start() : device.startInProcess(); }

// One row for each kind of line, the line first; `rest` adds the row's other columns.
void addLineRows(const char* name, const std::function<void(QTestData&)>& rest = {}) {
  for (const auto& [line, text] : {std::pair{Line::Pty, "pty"}, std::pair{Line::InProcess, "in-process"}}) {
    QTestData& row = name ? QTest::addRow("%s, %s", text, name) : QTest::addRow("%s", text);
    row << int(line);
    if (rest) rest(row);
  }
}

const Bytes kIdentify = *fromHex("31FF230081");
const Bytes kProbe = *fromHex("31FFDC");
Bytes statusFrame(uint8_t adr) { return withCrc8({0x31, adr, 0xF0}); }
bool isStatus(const Bytes& f) { return f.size() == 4 && f[2] == 0xF0; }

// A fault on the next status request; `hit` tells when that request has arrived.
sim::Fault onStatus(sim::FaultKind kind, std::size_t keep = 0, std::atomic<bool>* hit = nullptr) {
  sim::Fault f;
  f.kind = kind;
  f.keep = keep;
  f.match = [hit](const Bytes& frame) {
    if (!isStatus(frame)) return false;
    if (hit) *hit = true;
    return true;
  };
  return f;
}

// An Addressed sensor at address 1 on a line of the given kind, and the link searching it alone.
struct Rig {
  explicit Rig(Line line, std::chrono::milliseconds readTimeout = 300ms) : sensor(1, 195) {
    started = startOn(sensor, line);
    h = std::make_unique<test::LinkHarness>(std::vector<std::string>{sensor.portName()}, readTimeout,
                                            test::quickSensorPauses);
  }
  ~Rig() { h.reset(); }

  // The first poll of the worker has filled the form.
  bool waitForFill() {
    return h->waitFor([&] {
      const auto b = h->banners();
      return h->field(Field::valueIP) == "1" && std::find(b.begin(), b.end(), B::Stabilizing) != b.end();
    });
  }

  sim::AddressedSensor sensor;
  bool started = false;
  std::unique_ptr<test::LinkHarness> h;
};

const Bytes kRequest{0x31, 0x01, 0xF0};
const Bytes kReply{0x3E, 0x01, 0xF0, 0x10, 0x20};

}  // namespace

class InProcessLineTest : public QObject {
  Q_OBJECT

 private slots:
  void addressedSensorConnectsAndPolls() {
    Rig r(Line::InProcess);
    QVERIFY(r.started);
    QVERIFY2(r.sensor.portName().rfind("SIM", 0) == 0, r.sensor.portName().c_str());
    QVERIFY(r.h->connect());
    QCOMPARE(r.sensor.received(), (std::vector<Bytes>{kIdentify, kProbe, statusFrame(1), *fromHex("3101FC66")}));
    QVERIFY(r.h->hasLine("firmware = 195"));
    QCOMPARE(r.h->banners(), std::vector<Banner>{B::Connected});
    QCOMPARE(r.h->field(Field::labelCom), r.sensor.portName());

    r.sensor.clearReceived();
    r.sensor.setCnt(31337);
    r.sensor.setLevel(1234);
    QVERIFY(r.h->waitFor([&] { return r.h->field(Field::LabelCNT) == "31337"; }));
    QCOMPARE(r.h->field(Field::Labellevel), std::string("1234"));
    const auto frames = r.sensor.received();
    QVERIFY(!frames.empty());
    QVERIFY(std::all_of(frames.begin(), frames.end(), [](const Bytes& f) { return f == statusFrame(1); }));
    QVERIFY(r.h->link->isConnected());
  }

  // The sensor hears the program's speed: at connecting, and when a settings write moves
  // both ends of the line to another.
  void pagedSensorConnectsPollsAndFollowsTheRate() {
    sim::PagedSensor sensor(sim::PagedSensor::Variant::Digital);
    QVERIFY(sensor.startInProcess());
    sensor.setLevel(1500);
    sensor.setCnt(33333);
    test::LinkHarness h({sensor.portName()}, 300ms, test::quickSensorPauses);
    QVERIFY(h.connect());
    const auto frames = sensor.received();
    QVERIFY(frames.size() >= 2);
    QCOMPARE(frames[0], kIdentify);
    QCOMPARE(frames[1], *fromHex("31FF230363"));
    QVERIFY(h.hasLine("DIGITAL"));
    QVERIFY(h.waitFor([&] { return h.field(Field::Labellevel) == "1500"; }));
    QCOMPARE(h.field(Field::LabelCNT), std::string("33333"));
    QCOMPARE(sensor.lineBaud(), 19200);

    // The sensor answers only at the rate it listens at: a reading after the move came at 38400.
    QVERIFY(h.waitFor([&] { return h.field(Field::varMaxD) == "4095"; }));
    h.model.set(Field::VarComSpeed, "38400");
    h.model.set(Field::varMinD, "10");
    h.model.set(Field::varMaxD, "1010");
    h.pressInstall();
    QVERIFY(h.waitFor([&] { return sensor.baud() == 38400; }));
    sensor.setLevel(600);
    QVERIFY(h.waitFor([&] { return h.field(Field::Labellevel) == "600"; }));
    QCOMPARE(sensor.lineBaud(), 38400);
    QVERIFY(!h.hasLine("ALARM INSTALL PARAMETRS"));
    QVERIFY(h.link->isConnected());
  }

  // A digital sensor listens only at its own rate, so it hears the search at the rate the
  // program's end of the line is set to.
  void digitalSensorHearsOnlyItsRateOnBothLines_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("speed");
    for (const char* speed : {"19200", "9600"})
      addLineRows(speed, [speed](QTestData& row) { row << QString(speed); });
  }
  void digitalSensorHearsOnlyItsRateOnBothLines() {
    QFETCH(int, line);
    QFETCH(QString, speed);
    sim::PagedSensor sensor(sim::PagedSensor::Variant::Digital);
    QVERIFY(startOn(sensor, static_cast<Line>(line)));
    test::LinkHarness h({sensor.portName()}, 300ms, test::quickSensorPauses);
    h.model.set(Field::VarComSpeed, speed.toStdString());
    const bool connected = h.connect();
    QCOMPARE(connected, speed == "19200");
    QCOMPARE(sensor.received().front(), kIdentify);
    if (!connected) {
      QCOMPARE(h.banners(), std::vector<Banner>{B::NoConnection});
      // The search closed the port, and the line went back to the rate it had before.
      QCOMPARE(sensor.lineBaud(), 19200);
    }
  }

  void faultsAreTakenAlikeOnBothLines_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("keep");
    QTest::addColumn<bool>("drops");
    QTest::addColumn<QString>("says");
    const auto rows = [](const char* name, sim::FaultKind f, int keep, bool drops, const char* says) {
      addLineRows(name, [=](QTestData& row) { row << int(f) << keep << drops << QString::fromUtf8(says); });
    };
    rows("silence", sim::FaultKind::Silence, 0, true, "Связь с датчиком потеряна: датчик не отвечает");
    rows("cut", sim::FaultKind::Cut, 2, true, "Связь с датчиком потеряна: ответ датчика оборван (2 байт из 25)");
    rows("wrong CRC", sim::FaultKind::WrongCrc, 0, false, "Не корректна контрольная сумма!Status №2");
    rows("hang-up", sim::FaultKind::HangUp, 0, true, "Связь с датчиком потеряна: порт пропал или линия оборвалась");
  }
  void faultsAreTakenAlikeOnBothLines() {
    QFETCH(int, line);
    QFETCH(int, fault);
    QFETCH(int, keep);
    QFETCH(bool, drops);
    QFETCH(QString, says);
    Rig r(static_cast<Line>(line));
    QVERIFY(r.started);
    QVERIFY(r.h->connect());
    QVERIFY(r.waitForFill());
    // Until the fault goes, every status reply suffers it.
    for (int i = 0; i < 20; ++i)
      r.sensor.injectFault(onStatus(static_cast<sim::FaultKind>(fault), static_cast<std::size_t>(keep)));
    QVERIFY2(r.h->waitForLine(says.toStdString()), qPrintable(says));
    if (drops) {
      QVERIFY(r.h->waitFor([&] { return !r.h->link->isConnected(); }));
      QVERIFY(r.h->waitForBanner(B::NoConnection));
      return;
    }
    // Once the fault goes, the polls are answered again: the connection held.
    r.sensor.clearFaults();
    r.sensor.setCnt(4321);
    QVERIFY(r.h->waitFor([&] { return r.h->field(Field::LabelCNT) == "4321"; }));
    QVERIFY(r.h->link->isConnected());
  }

  // The device's own hang-up, between exchanges or while one waits: the link loses the
  // sensor and says why, and the name is gone with the line.
  void hangUpLosesTheSensorAndTheName() {
    Rig r(Line::InProcess);
    QVERIFY(r.started);
    QVERIFY(r.h->connect());
    QVERIFY(r.waitForFill());
    const std::string name = r.sensor.portName();
    r.sensor.hangUp();
    QVERIFY(r.h->waitFor([&] { return !r.h->link->isConnected(); }));
    QVERIFY(r.h->hasLine("Связь с датчиком потеряна: порт пропал или линия оборвалась"));
    QCOMPARE(r.h->banners().back(), B::NoConnection);
    QVERIFY(!isInProcessPort(name));

    // A new search tells the port is not there.
    QVERIFY(!r.h->connect());
    QVERIFY(r.h->hasLine("Порт " + name + " не открывается: такого порта нет"));
  }

  // The bootloader demo's path where there is no pseudo-terminal: the whole image through the
  // line into flash, and the sensor reconnected on the same name.
  void restoreRunsOnTheLine() {
    sim::BootloaderDevice device(1, 195);
    device.setEraseTime(0us);
    device.setBlockProgramTime(0us);
    QVERIFY(device.startInProcess());
    test::LinkHarness h({device.portName()});
    h.model.set(Field::comFWUP, device.portName());
    QCOMPARE(firmware::passok(*h.link, h.model, servicePassword(), test::testPattern), firmware::RestoreRequest::Posted);
    QVERIFY(h.waitForBanner(B::Connected, 60s));
    QVERIFY(h.waitFor([&] { return h.link->isConnected() && !h.link->isExclusiveBusy(); }));
    const auto program = firmware::testProgramBytes();
    QCOMPARE(device.memory(bootloader::kProgramStart, bootloader::kProgramSize).value(),
             Bytes(program.begin(), program.end()));
    QCOMPARE(device.mode(), sim::BootloaderDevice::Mode::Application);
    QCOMPARE(h.field(Field::labelCom), device.portName());
  }

  // A read waiting for a sensor that stays silent ends when the program closes, long
  // before its timeout.
  void shutdownEndsAnExchangeWaitingOnTheLine() {
    sim::ScriptedDevice silent([](const Bytes&) { return std::optional<Bytes>{}; });
    QVERIFY(silent.startInProcess());
    test::LinkHarness h({silent.portName()}, 600s);
    QVERIFY(h.link->FindCom());
    // The search's first request has gone out; its read now waits.
    QCOMPARE(silent.waitForFrames(1, 60s), std::size_t(1));
    QElapsedTimer clock;
    clock.start();
    h.link->shutdown();
    QVERIFY2(clock.elapsed() < 300000, "the shutdown waited for the read's timeout");
    QCOMPARE(silent.received(), std::vector<Bytes>{kIdentify});
  }

  // A registered name opens while its device runs and no one holds it; the scan keeps the
  // candidates' order and reports a held one, then forgets a stopped device's name.
  void scanFindsRegisteredNamesWhileTheirDevicesRun() {
    auto silent = [](const Bytes&) { return std::optional<Bytes>{}; };
    auto a = std::make_unique<sim::ScriptedDevice>(silent);
    sim::ScriptedDevice b(silent);
    QVERIFY(a->startInProcess() && b.startInProcess());
    const std::string aName = a->portName();
    QVERIFY(aName != b.portName());
    PortScanOptions options;
    options.system = false;
    options.candidates = {b.portName(), aName};
    std::vector<std::string> lines;
    QCOMPARE(serial_ports(options, &lines), (std::vector<std::string>{b.portName(), aName}));
    QVERIFY(lines.empty());

    auto holder = makeInProcessPort(b.portName());
    QVERIFY(holder);
    QVERIFY(holder->open(nullptr));
    QCOMPARE(serial_ports(options, &lines), std::vector<std::string>{aName});
    QCOMPARE(lines, std::vector<std::string>{"Порт " + b.portName() + " не открывается: порт уже открыт"});
    holder->close();

    a.reset();
    QVERIFY(!isInProcessPort(aName));
    QVERIFY(!makeInProcessPort(aName));
    lines.clear();
    QCOMPARE(serial_ports(options, &lines), std::vector<std::string>{b.portName()});
    QCOMPARE(lines.size(), std::size_t(1));
    QVERIFY2(lines[0].rfind("Порт " + aName + " не открывается: такого порта нет", 0) == 0, lines[0].c_str());
  }

  // The link's port on either line: a read returns once its bytes are there, a short reply
  // at the timeout with what came, a stop ends a waiting read, and after a hang-up
  // everything fails.
  void portContractOnBothLines_data() {
    QTest::addColumn<int>("line");
    addLineRows(nullptr);
  }
  void portContractOnBothLines() {
    QFETCH(int, line);
    sim::ScriptedDevice device([](const Bytes&) -> std::optional<Bytes> { return kReply; });
    QVERIFY(startOn(device, static_cast<Line>(line)));
    std::atomic<bool> stop{false};
    PortByName port(&stop);
    port.setPortName(device.portName());
    // A timeout far beyond anything the machine's load could explain: a read that waited
    // for it would be unmistakable.
    port.setReadTimeout(600s);
    std::string error;
    QVERIFY2(port.open(&error), error.c_str());
    QVERIFY(!port.open(&error));  // already open

    QElapsedTimer clock;
    clock.start();
    QVERIFY(port.write(kRequest));
    QCOMPARE(port.read(kReply.size()), std::optional<Bytes>(kReply));
    QVERIFY2(clock.elapsed() < 300000, "the read waited for its timeout");
    QCOMPARE(device.received(), std::vector<Bytes>{kRequest});

    port.setReadTimeout(300ms);
    device.injectFault({sim::FaultKind::Cut, 2, {}, {}});
    QVERIFY(port.write(kRequest));
    QCOMPARE(port.read(kReply.size()), std::optional<Bytes>(Bytes{0x3E, 0x01}));

    QVERIFY(port.flush());
    QCOMPARE(port.readAll(), std::optional<Bytes>(Bytes{}));

    device.injectFault({sim::FaultKind::Silence, 0, {}, {}});
    port.setReadTimeout(600s);
    std::thread stopper([&] {
      device.waitForFrames(3, 60s);
      stop = true;
    });
    clock.restart();
    QVERIFY(port.write(kRequest));
    const auto stopped = port.read(kReply.size());
    stopper.join();
    QVERIFY(!stopped.has_value());
    QVERIFY2(clock.elapsed() < 300000, "a stop request did not end the read");
    stop = false;

    port.setReadTimeout(300ms);
    device.hangUp();
    const bool wrote = port.write(kRequest);
    const auto read = wrote ? port.read(kReply.size()) : std::optional<Bytes>{};
    QVERIFY(!wrote || !read.has_value());
    QVERIFY(!port.read(1).has_value());
    QVERIFY(!port.write(kRequest));
  }
};

QTEST_GUILESS_MAIN(InProcessLineTest)
#include "test_in_process_line.moc"
