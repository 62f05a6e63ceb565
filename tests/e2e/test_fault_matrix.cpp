// SPDX-License-Identifier: GPL-3.0-or-later
// Every kind's poll and writes, discovery and the restore, each against every fault of the
// line, in one table, through the real window on a real display. A row connects through the
// find button, brings the fault on, runs the operation from the window, and checks what the
// behaviour names: the banner on the window, the connection, the console's line, and what
// the simulated sensor received. Then the fault goes and the program must connect (or
// restore) again and complete the operation.
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cstdlib>

#include "app/banner.h"
#include "connection/credentials.h"
#include "e2e/e2e_rig.h"
#include "protocol/bootloader/frames.h"
#include "protocol/paged/pages.h"
#include "sim/addressed_sensor.h"
#include "sim/bootloader_device.h"
#include "sim/paged_sensor.h"
#include "ui/calibration_tab.h"
#include "ui/service_tab.h"
#include "ui/settings_tab.h"

using namespace tavrin;
using namespace std::chrono_literals;

namespace {

enum class Op {
  AddressedPoll,
  AddressedWrite,
  AddressedCalibration,
  DigitalPoll,
  DigitalWrite,
  AnalogPoll,
  AnalogSave,
  Discovery,
  Restore,
};

// The line's faults; Vanish is the port itself going away, not a reply.
enum class WireFault { Silence, Cut, WrongCrc, WrongHeader, Garbage, Split, HangUp, Vanish, Nack };

const char* opName(Op op) {
  switch (op) {
    case Op::AddressedPoll: return "Addressed poll";
    case Op::AddressedWrite: return "Addressed settings write";
    case Op::AddressedCalibration: return "Addressed calibration";
    case Op::DigitalPoll: return "PagedDigital poll";
    case Op::DigitalWrite: return "PagedDigital settings write";
    case Op::AnalogPoll: return "PagedAnalog poll";
    case Op::AnalogSave: return "PagedAnalog save";
    case Op::Discovery: return "discovery";
    case Op::Restore: return "restore";
  }
  return "";
}

const char* faultName(WireFault f) {
  switch (f) {
    case WireFault::Silence: return "silence";
    case WireFault::Cut: return "cut short";
    case WireFault::WrongCrc: return "wrong CRC";
    case WireFault::WrongHeader: return "wrong header";
    case WireFault::Garbage: return "garbage";
    case WireFault::Split: return "split with gaps";
    case WireFault::HangUp: return "hang-up";
    case WireFault::Vanish: return "port vanishing";
    case WireFault::Nack: return "NACK";
  }
  return "";
}

bool isPoll(Op op) { return op == Op::AddressedPoll || op == Op::DigitalPoll || op == Op::AnalogPoll; }

sim::FaultKind simFault(WireFault f) {
  switch (f) {
    case WireFault::Silence: return sim::FaultKind::Silence;
    case WireFault::Cut: return sim::FaultKind::Cut;
    case WireFault::WrongCrc: return sim::FaultKind::WrongCrc;
    case WireFault::WrongHeader: return sim::FaultKind::WrongHeader;
    case WireFault::Garbage: return sim::FaultKind::Garbage;
    case WireFault::Split: return sim::FaultKind::Split;
    case WireFault::HangUp: return sim::FaultKind::HangUp;
    case WireFault::Nack: return sim::FaultKind::Nack;
    case WireFault::Vanish: break;
  }
  return sim::FaultKind::Silence;
}

sim::Fault makeFault(WireFault f, std::function<bool(const Bytes&)> match) {
  sim::Fault fault;
  fault.kind = simFault(f);
  fault.keep = f == WireFault::Split ? 16 : 2;  // cut: two bytes arrive; split: 16 at a time
  fault.delay = 25ms;                            // split: the whole reply well inside the read timeout
  fault.match = std::move(match);
  return fault;
}

// Frames each operation is made of, told apart on the wire.
bool isAddressedStatus(const Bytes& f) { return f.size() == 4 && f[2] == 0xF0; }
bool isAddressedCommand(const Bytes& f, uint8_t command) { return f.size() >= 6 && f[2] == command; }
bool isPage3Write(const Bytes& f) {
  return f.size() == paged::kPageFrameLength && f[0] == 0x31 && f[1] == 0xFF && f[2] == 0x22 && f[3] == 0x03;
}
bool isPagedPoll(const Bytes& f) { return f == paged::pageReadFrame(2) || f == *fromHex("31FF0629"); }
const Bytes kProbe = *fromHex("31FFDC");

// The frames the faulty operation sends: the fault applies to their replies.
std::function<bool(const Bytes&)> opFrames(Op op) {
  switch (op) {
    case Op::AddressedPoll: return isAddressedStatus;
    case Op::AddressedWrite: return [](const Bytes& f) { return f.size() == 9 && f[2] == 0xF2; };
    case Op::AddressedCalibration: return [](const Bytes& f) { return isAddressedCommand(f, 0xF5); };
    case Op::DigitalPoll:
    case Op::AnalogPoll: return isPagedPoll;
    case Op::DigitalWrite:
    case Op::AnalogSave: return isPage3Write;
    case Op::Discovery: return [](const Bytes& f) { return f == kProbe; };
    case Op::Restore: return {};
  }
  return {};
}

std::unique_ptr<sim::PtyDevice> deviceFor(Op op) {
  switch (op) {
    case Op::DigitalPoll:
    case Op::DigitalWrite: return std::make_unique<sim::PagedSensor>(sim::PagedSensor::Variant::Digital);
    case Op::AnalogPoll:
    case Op::AnalogSave: return std::make_unique<sim::PagedSensor>(sim::PagedSensor::Variant::Analog);
    case Op::Restore: {
      auto d = std::make_unique<sim::BootloaderDevice>(1, 195);
      d->setEraseTime(0us);
      d->setBlockProgramTime(0us);
      return d;
    }
    default: return std::make_unique<sim::AddressedSensor>(1, 195);
  }
}

void setCnt(sim::PtyDevice* d, uint32_t cnt) {
  if (auto* a = dynamic_cast<sim::AddressedSensor*>(d)) a->setCnt(cnt);
  if (auto* p = dynamic_cast<sim::PagedSensor*>(d)) p->setCnt(cnt);
}

QString bannerText(Banner state) { return bannerState(state)->text; }

int count(const std::vector<Bytes>& frames, const std::function<bool(const Bytes&)>& match) {
  return static_cast<int>(std::count_if(frames.begin(), frames.end(), match));
}

// The polls that followed the last frame of the operation.
int pollsAfterOp(const std::vector<Bytes>& frames, Op op) {
  const auto opFrame = opFrames(op);
  const auto poll = op == Op::AddressedWrite || op == Op::AddressedCalibration
                        ? std::function<bool(const Bytes&)>(isAddressedStatus)
                        : std::function<bool(const Bytes&)>(isPagedPoll);
  auto last = std::find_if(frames.rbegin(), frames.rend(), opFrame);
  if (last == frames.rend()) return 0;
  return static_cast<int>(std::count_if(frames.rbegin(), last, poll));
}

// The restore's button, with the service password typed.
void pressRestore(test::WindowRig& w, const std::string& port) {
  if (!w.window->restoreProgram().given()) w.window->restoreProgram().give(*test::testPattern(), "test pattern");
  w.window->serviceTab()->showPorts({QString::fromStdString(port)});
  w.window->findChild<QLineEdit*>("e")->setText(QString::fromStdString(servicePassword()));
  w.window->serviceTab()->findChild<QPushButton*>("btnInstallFrimware")->click();
}

QPushButton* opButton(test::WindowRig& w, Op op) {
  if (op == Op::AddressedCalibration) return w.window->calibrationTab()->findChild<QPushButton*>("btnFullCurrent");
  return w.window->settingsTab()->findChild<QPushButton*>("btnInstall");
}

// Prints what each row saw, for writing a new row.
bool observing() { return std::getenv("TAVRIN_MATRIX_OBSERVE") != nullptr; }

}  // namespace

class FaultMatrixTest : public QObject {
  Q_OBJECT

 public:
  // The matrix is one test function of many rows: on a busy machine it outlasts QtTest's
  // five-minute watchdog without any row hanging. CTest's limit (15 minutes) still ends a
  // run that hangs, the watchdog just before it, with its stacks.
  static void initMain() {
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT")) qputenv("QTEST_FUNCTION_TIMEOUT", "840000");
  }

 private slots:
  void initTestCase() {
    // The point of this test: the real platform plugin on a real display.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
  }

  void matrix_data() {
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("drops");    // the connection is lost
    QTest::addColumn<Banner>("banner");  // what the window's banner shows once the fault has hit
    QTest::addColumn<QString>("line");  // a console line the behaviour names

    const auto row = [](Op op, WireFault f, bool drops, Banner banner, const char* line) {
      QTest::addRow("%s, %s", opName(op), faultName(f))
          << int(op) << int(f) << drops << banner << QString::fromUtf8(line);
    };
    using F = WireFault;
    const Banner lost = Banner::NoConnection, connected = Banner::Connected, error = Banner::Error;
    const Banner stabilizing = Banner::Stabilizing, stabilized = Banner::Stabilized;
    const char* gone = "Связь с датчиком потеряна: порт пропал или линия оборвалась";
    const char* quiet = "Связь с датчиком потеряна: датчик не отвечает";

    // The reply is read again and again; the last banner of the connection stays.
    row(Op::AddressedPoll, F::Silence, true, lost, quiet);
    row(Op::AddressedPoll, F::Cut, true, lost, "Связь с датчиком потеряна: ответ датчика оборван (2 байт из 25)");
    row(Op::AddressedPoll, F::WrongCrc, false, stabilizing, "Не корректна контрольная сумма!Status №2");
    row(Op::AddressedPoll, F::WrongHeader, false, stabilizing, "status try 1 = 3F01F0 3E01F0");
    row(Op::AddressedPoll, F::Garbage, false, stabilizing, "Не корректна контрольная сумма!Status №2");
    row(Op::AddressedPoll, F::Split, false, stabilizing, "CNT = 4321");
    row(Op::AddressedPoll, F::HangUp, true, lost, gone);
    row(Op::AddressedPoll, F::Vanish, true, lost, gone);

    row(Op::AddressedWrite, F::Silence, true, lost, quiet);
    row(Op::AddressedWrite, F::Cut, true, lost, "Связь с датчиком потеряна: ответ датчика оборван (2 байт из 6)");
    row(Op::AddressedWrite, F::WrongCrc, false, stabilized, "НЕ верный Ответ! на установку параметра");
    row(Op::AddressedWrite, F::WrongHeader, false, stabilized, "НЕ верный Ответ! на установку параметра");
    row(Op::AddressedWrite, F::Garbage, false, stabilized, "НЕ верный Ответ! на установку параметра");
    row(Op::AddressedWrite, F::Split, false, stabilized, "Ответ на установку параметра пришел верный");
    row(Op::AddressedWrite, F::HangUp, true, lost, gone);
    row(Op::AddressedWrite, F::Vanish, true, lost, gone);

    // The reply is read after the settle and not interpreted; only silence is reported.
    row(Op::AddressedCalibration, F::Silence, false, stabilized, "Калибровка не подтверждена датчиком: нет ответа");
    row(Op::AddressedCalibration, F::Cut, false, stabilized, "Устанавливаю полный текущий");
    row(Op::AddressedCalibration, F::WrongCrc, false, stabilized, "Устанавливаю полный текущий");
    row(Op::AddressedCalibration, F::WrongHeader, false, stabilized, "Устанавливаю полный текущий");
    row(Op::AddressedCalibration, F::Garbage, false, stabilized, "Устанавливаю полный текущий");
    row(Op::AddressedCalibration, F::Split, false, stabilized, "Устанавливаю полный текущий");
    row(Op::AddressedCalibration, F::HangUp, true, lost, gone);
    row(Op::AddressedCalibration, F::Vanish, true, lost, gone);

    const char* damaged = "Связь с датчиком потеряна: ответы датчика повреждены (неверная контрольная сумма)";
    row(Op::DigitalPoll, F::Silence, true, lost, quiet);
    row(Op::DigitalPoll, F::Cut, true, lost, "Связь с датчиком потеряна: ответ датчика оборван (2 байт из");
    row(Op::DigitalPoll, F::WrongCrc, true, lost, damaged);
    row(Op::DigitalPoll, F::WrongHeader, true, lost, damaged);
    row(Op::DigitalPoll, F::Garbage, true, lost, damaged);
    row(Op::DigitalPoll, F::Split, false, connected, "CNT = 4321");
    row(Op::DigitalPoll, F::HangUp, true, lost, gone);
    row(Op::DigitalPoll, F::Vanish, true, lost, gone);

    // The write is checked by reading page 3 back.
    row(Op::DigitalWrite, F::Silence, false, connected, "ALARM INSTALL PARAMETRS");
    row(Op::DigitalWrite, F::Cut, false, connected, "ALARM INSTALL PARAMETRS");
    row(Op::DigitalWrite, F::WrongCrc, false, connected, "");
    row(Op::DigitalWrite, F::WrongHeader, false, connected, "");
    row(Op::DigitalWrite, F::Garbage, false, connected, "");
    row(Op::DigitalWrite, F::Split, false, connected, "");
    row(Op::DigitalWrite, F::HangUp, true, lost, gone);
    row(Op::DigitalWrite, F::Vanish, true, lost, gone);

    // A damaged page is never shown: every attempt fails, as for the digital kind.
    row(Op::AnalogPoll, F::Silence, true, lost, quiet);
    row(Op::AnalogPoll, F::Cut, true, lost, "Связь с датчиком потеряна: ответ датчика оборван (2 байт из 69)");
    row(Op::AnalogPoll, F::WrongCrc, true, lost, damaged);
    row(Op::AnalogPoll, F::WrongHeader, true, lost, damaged);
    row(Op::AnalogPoll, F::Garbage, true, lost, damaged);
    row(Op::AnalogPoll, F::Split, false, connected, "CNT = 4321");
    row(Op::AnalogPoll, F::HangUp, true, lost, gone);
    row(Op::AnalogPoll, F::Vanish, true, lost, gone);

    // The page-3 answer is told by its length only.
    const char* unconfirmed = "Запись страницы 3 не подтверждена датчиком";
    row(Op::AnalogSave, F::Silence, false, error, unconfirmed);
    row(Op::AnalogSave, F::Cut, false, error, unconfirmed);
    row(Op::AnalogSave, F::WrongCrc, false, stabilized, "");
    row(Op::AnalogSave, F::WrongHeader, false, stabilized, "");
    row(Op::AnalogSave, F::Garbage, false, stabilized, "");
    row(Op::AnalogSave, F::Split, false, stabilized, "");
    row(Op::AnalogSave, F::HangUp, true, lost, gone);
    row(Op::AnalogSave, F::Vanish, true, lost, gone);

    // The fault is on the Addressed sensor's reply to the probe.
    row(Op::Discovery, F::Silence, true, lost, "Датчик не найден. Порты:");
    row(Op::Discovery, F::Cut, false, connected, "");
    row(Op::Discovery, F::WrongCrc, true, lost, "");
    row(Op::Discovery, F::WrongHeader, true, lost, "");
    row(Op::Discovery, F::Garbage, true, lost, "");
    row(Op::Discovery, F::Split, false, connected, "");
    row(Op::Discovery, F::HangUp, true, lost, "");
    row(Op::Discovery, F::Vanish, true, Banner::NoPorts, "");

    // The fault at the fifth element of the image; the port vanishes during the sending.
    const char* failed = "Ошибка при прошивке! элемент 5 из 141: ";
    row(Op::Restore, F::Silence, true, error, (std::string(failed) + "нет ответа").c_str());
    row(Op::Restore, F::Cut, true, error, (std::string(failed) + "нет ответа").c_str());
    row(Op::Restore, F::WrongCrc, true, error, (std::string(failed) + "ответ 23").c_str());
    row(Op::Restore, F::WrongHeader, true, error, (std::string(failed) + "ответ 78").c_str());
    row(Op::Restore, F::Garbage, true, error, (std::string(failed) + "ответ A7").c_str());
    row(Op::Restore, F::Split, false, connected, "");  // a one-byte reply has nothing to split
    row(Op::Restore, F::HangUp, true, error, (std::string(failed) + "порт").c_str());
    row(Op::Restore, F::Vanish, true, error, "Ошибка при прошивке! элемент");
    row(Op::Restore, F::Nack, true, error, (std::string(failed) + "ответ 1F").c_str());
  }

  void matrix() {
    QFETCH(int, op);
    QFETCH(int, fault);
    QFETCH(bool, drops);
    QFETCH(Banner, banner);
    QFETCH(QString, line);
    const Op o = static_cast<Op>(op);
    const WireFault f = static_cast<WireFault>(fault);
    const bool write = !isPoll(o) && o != Op::Discovery && o != Op::Restore;

    test::PortSlot slot;
    QVERIFY(slot.put(deviceFor(o)));
    // Short reads where the behaviour allows: the paged writes' long reads run to it.
    test::WindowRig w({slot.path()}, 300ms);
    test::LinkHarness& h = w.h;
    setCnt(slot.device(), 4321);

    if (o != Op::Discovery && o != Op::Restore) {
      QVERIFY(w.pressFind());
      QVERIFY(h.waitFor([&] { return w.label("LabelCNT") == "4321"; }));
    }

    // The fault comes, and the operation runs from the window.
    h.clearRecords();
    slot.device()->clearReceived();
    const auto frames = opFrames(o);
    if (o == Op::Restore) {
      auto& boot = slot.as<sim::BootloaderDevice>();
      if (f != WireFault::Vanish) boot.faultAtElement(5, simFault(f));
      // The port goes while the image is on its way: an element's answer waits for it.
      if (f == WireFault::Vanish) boot.faultAtElement(12, sim::FaultKind::Delay, std::chrono::milliseconds(3000));
      pressRestore(w, slot.path());
      if (f == WireFault::Vanish) {
        QVERIFY(h.waitFor([&] { return boot.elements() >= 10; }));
        slot.vanish();
      }
      QVERIFY(h.waitFor([&] { return !h.link->isExclusiveBusy() && !h.link->isBusy(); }, 60s));
    } else {
      if (f == WireFault::Vanish) {
        slot.vanish();
      } else {
        // Until the fault goes, every reply to the operation's frames suffers it.
        for (int i = 0; i < 100; ++i) slot.device()->injectFault(makeFault(f, frames));
      }
      if (o == Op::Discovery) {
        w.pressFind();
      } else if (isPoll(o)) {
        // The polls go on by themselves: two of them, or the connection drops.
        QVERIFY(h.waitFor([&] {
          return !h.link->isConnected() ||
                 (slot.device() && count(slot.device()->received(), frames) >= 2);
        }, 30s));
      } else {
        opButton(w, o)->click();
        QVERIFY(h.waitFor([&] {
          return !h.link->isConnected() || (slot.device() && pollsAfterOp(slot.device()->received(), o) >= 1 &&
                                            h.link->queueSnapshot().size() <= 1);
        }, 30s));
      }
    }
    // Let the banner's queued update and any closing pause of the operation pass; a drop
    // may need the last retry's read to run out.
    QTest::qWait(150);
    if (drops) h.waitFor([&] { return !h.link->isConnected(); }, 60s);
    h.waitFor([&] { return !h.link->isBusy(); }, 60s);

    const auto banners = h.banners();
    if (observing()) {
      QVector<int> states;
      for (Banner b : banners) states << int(b);
      qInfo() << "OBSERVED" << opName(o) << faultName(f) << "connected" << h.link->isConnected() << "banner"
              << w.bannerText() << "banners" << states;
      for (const auto& l : h.lines()) qInfo() << "   " << QString::fromStdString(l);
    }

    QCOMPARE(!h.link->isConnected(), drops);
    h.waitFor([&] { return w.bannerText() == bannerText(banner); }, 3s);  // queued to the window
    QCOMPARE(w.bannerText(), bannerText(banner));
    if (!line.isEmpty()) QVERIFY2(h.hasLine(line.toStdString()), qPrintable(line));
    // What the sensor received: the operation reached the wire (a vanished port receives
    // nothing, and a discovery over a missing port sends nothing).
    if (f != WireFault::Vanish && o != Op::Restore) QVERIFY(count(slot.device()->received(), frames) >= 1);
    if (o == Op::Restore && f != WireFault::Vanish)
      QVERIFY(slot.as<sim::BootloaderDevice>().elements() >= 5);
    // A write the sensor did not confirm is never shown as done. (The PagedDigital write shows
    // no banner either way; the page-3 answer of AnalogSave counts by its length. The Addressed
    // calibration shows the point once its command has gone out, and any reply after the
    // settle confirms it: silence shows the error after it.)
    const bool confirmed = std::find(banners.begin(), banners.end(), Banner::ParametersSet) != banners.end();
    const bool damagedOnly = f == WireFault::WrongCrc || f == WireFault::WrongHeader || f == WireFault::Garbage;
    if (o == Op::AddressedWrite && f != WireFault::Vanish)
      QVERIFY2(confirmed == (f == WireFault::Split), "a write shown as done that was not confirmed, or the reverse");
    if (o == Op::AnalogSave && f != WireFault::Vanish)
      QVERIFY2(confirmed == (f == WireFault::Split || damagedOnly),
               "a write shown as done that was not confirmed, or the reverse");
    if (isPoll(o)) QVERIFY2(!confirmed, "a poll showed settings as written");
    if (o == Op::AddressedCalibration && f == WireFault::Silence) {
      const auto set = std::find(banners.begin(), banners.end(), Banner::ParametersSet);
      QVERIFY2(set != banners.end() && std::find(set, banners.end(), Banner::Error) != banners.end(),
               "a calibration point the sensor did not answer is not reported");
    }

    // The fault goes; the program connects again and the operation completes.
    const bool gone = f == WireFault::HangUp || f == WireFault::Vanish;
    if (o == Op::Restore) {
      if (!h.link->isConnected()) {
        QVERIFY(slot.put(deviceFor(o)));
        h.clearRecords();
        pressRestore(w, slot.path());
        QVERIFY(h.waitForBanner(Banner::Connected, 180s));
        QVERIFY(h.waitFor([&] { return h.link->isConnected() && !h.link->isExclusiveBusy() && !h.link->isBusy(); }));
      }
      QCOMPARE(slot.as<sim::BootloaderDevice>().mode(), sim::BootloaderDevice::Mode::Application);
    } else {
      if (gone) QVERIFY(slot.put(deviceFor(o)));
      slot.device()->clearFaults();
      setCnt(slot.device(), 8765);
      if (!h.link->isConnected()) {
        h.clearRecords();
        QVERIFY(w.pressFind());
        QVERIFY(h.hasLine("PORT " + slot.path()));
      }
      QVERIFY(h.waitFor([&] { return w.label("LabelCNT") == "8765"; }));
      if (write) {
        h.clearRecords();
        slot.device()->clearReceived();
        if (o == Op::DigitalWrite) {
          auto& paged = slot.as<sim::PagedSensor>();
          const int before = paged.writesAccepted(3);
          opButton(w, o)->click();
          QVERIFY(h.waitFor([&] { return paged.writesAccepted(3) > before; }, 60s));
          QVERIFY(h.waitForLine("3EFF22033D"));
        } else {
          // The points the calibration tab checks before it asks (the sensor measures the new one).
          h.model.set(Field::valueF, "100000");
          h.model.set(Field::valueE, "0");
          opButton(w, o)->click();
          QVERIFY(h.waitForBanner(Banner::ParametersSet, 60s));
        }
        QVERIFY(h.waitFor([&] { return count(slot.device()->received(), frames) >= 1; }));
      }
    }
    QVERIFY(h.link->isConnected());
    QVERIFY(h.waitFor([&] { return w.bannerText() != bannerText(Banner::NoConnection); }));
  }
};

QTEST_MAIN(FaultMatrixTest)
#include "test_fault_matrix.moc"
