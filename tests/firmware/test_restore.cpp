// SPDX-License-Identifier: GPL-3.0-or-later
// The firmware restore on the real link thread against the simulated bootloader over a
// pseudo-terminal: refusals, the sync, the image on the wire and in flash, the bar, an
// element not ACKed, the reconnection after go, holding other requests off, and closing.
#include <algorithm>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <csignal>
#include <memory>
#include <thread>

#include "app/bootloader_demo.h"
#include "app/main_window.h"
#include "connection/credentials.h"
#include "firmware/program_image.h"
#include "firmware/restore.h"
#include "firmware/test_program.h"
#include "firmware/sha256.h"
#include "protocol/addressed/frames.h"
#include "protocol/bootloader/image.h"
#include "sim/addressed_sensor.h"
#include "sim/bootloader_device.h"
#include "sim/scripted_device.h"
#include "support/link_harness.h"
#include "ui/service_tab.h"

using namespace tavrin;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using B = tavrin::Banner;
using sim::BootloaderDevice;

namespace {

const Bytes kSyncFrame{bootloader::kSync};

std::vector<Bytes> image() { return bootloader::buildImage(firmware::testProgramBytes()).value(); }

// A password that differs from the service password only in its last character.
std::string nearlyThePassword() {
  std::string p = servicePassword();
  if (p.empty()) return "x";
  p.back() = p.back() == '0' ? '1' : '0';
  return p;
}

// A bootloader that answers at once: erase and programming take no time.
std::unique_ptr<BootloaderDevice> quickBootloader() {
  auto d = std::make_unique<BootloaderDevice>(1, 195);
  d->setEraseTime(0us);
  d->setBlockProgramTime(0us);
  return d;
}

// A line that never answers.
std::unique_ptr<sim::ScriptedDevice> silentLine() {
  return std::make_unique<sim::ScriptedDevice>([](const Bytes&) { return std::optional<Bytes>{}; });
}

// What `ser` looks like on the link thread, read by a job of its own.
struct PortState {
  bool open = false;
  std::string name;
  std::chrono::milliseconds readTimeout{0};
};

std::optional<PortState> portState(test::LinkHarness& h) {
  auto result = std::make_shared<std::optional<PortState>>();
  auto m = std::make_shared<std::mutex>();
  h.link->post(Job{"probe", Job::Kind::Normal, [result, m](LinkContext& link) {
                     std::lock_guard lock(*m);
                     *result = PortState{link.port().isOpen(), link.port().portName(), link.port().readTimeout()};
                   }});
  h.waitFor([&] {
    std::lock_guard lock(*m);
    return result->has_value();
  });
  std::lock_guard lock(*m);
  return *result;
}

// Opens `ser` on `port`, as a failed restore or a refused connection leaves it.
void leavePortOpen(test::LinkHarness& h, const std::string& port) {
  std::atomic<bool> done{false};
  h.link->post(Job{"open", Job::Kind::Normal, [&done, port](LinkContext& link) {
                     (void)link.port().open(port);
                     done = true;
                   }});
  h.waitFor([&] { return done.load(); });
}

// Every value the bar was given, in order, recorded on the thread that set it.
class BarRecorder {
 public:
  explicit BarRecorder(FormModel& model) {
    QObject::connect(&model, &FormModel::changed, &model, [this, &model](Field f) {
      if (f != Field::valueP) return;
      std::lock_guard lock(mutex_);
      values_.push_back(model.get(Field::valueP));
    }, Qt::DirectConnection);
  }
  std::vector<std::string> values() const {
    std::lock_guard lock(mutex_);
    return values_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> values_;
};

// Banner states with the time each was asked for.
class BannerClock {
 public:
  explicit BannerClock(Link& link) {
    QObject::connect(&link, &Link::bannerRequested, &link, [this](Banner b) {
      std::lock_guard lock(mutex_);
      shown_.emplace_back(b, Clock::now());
    }, Qt::DirectConnection);
  }
  std::vector<std::pair<Banner, Clock::time_point>> shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<Banner, Clock::time_point>> shown_;
};

int indexOfLine(const std::vector<std::string>& lines, const std::string& needle, int from = 0) {
  for (int i = from; i < static_cast<int>(lines.size()); ++i)
    if (lines[i].find(needle) != std::string::npos) return i;
  return -1;
}

std::size_t countFrames(const std::vector<Bytes>& frames, const Bytes& f) {
  return static_cast<std::size_t>(std::count(frames.begin(), frames.end(), f));
}

// The restore has ended in a connection ("Подключен"); `Connect` is also 1 for the poll after
// go, so that alone does not tell.
bool reconnected(test::LinkHarness& h) {
  const bool ok = h.waitForBanner(B::Connected, 60s) &&
                  h.waitFor([&] { return h.link->isConnected() && !h.link->isBusy() && !h.link->isExclusiveBusy(); });
  if (!ok) {
    // What the link went through, for the failure report.
    for (const auto& line : h.lines()) qWarning("console: %s", line.c_str());
    for (Banner b : h.banners()) qWarning("banner: %d", static_cast<int>(b));
    qWarning("connected %d busy %d exclusive %d", h.link->isConnected(), h.link->isBusy(),
             h.link->isExclusiveBusy());
  }
  return ok;
}

bool hasRestoreStarted(const test::LinkHarness& h) { return h.hasLine("Образ ПО, SHA-256"); }

}  // namespace

class RestoreTest : public QObject {
  Q_OBJECT

 private slots:
  void refusals_data() {
    QTest::addColumn<bool>("portListed");   // false: the chooser holds `chosen` as it stands
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("password");  // "*" the service password itself
    QTest::addColumn<Banner>("banner");
    QTest::addColumn<QString>("line");
    QTest::newRow("no port found") << false << "Non COM" << "*" << B::NoPorts << "не выбран компорт";
    QTest::newRow("list never refreshed") << false << "" << "*" << B::NoPorts << "не выбран компорт";
    QTest::newRow("last character wrong") << true << "" << QString::fromStdString(nearlyThePassword()) << B::WrongPassword << "";
    QTest::newRow("extra character") << true << "" << QString::fromStdString(servicePassword() + "0") << B::WrongPassword << "";
    QTest::newRow("prefix only") << true << "" << QString::fromStdString(servicePassword().substr(0, 7)) << B::WrongPassword << "";
    QTest::newRow("empty") << true << "" << "" << B::WrongPassword << "";
  }
  // A refused request shows its banner and line and sends nothing; a wrong password closes `ser`.
  void refusals() {
    QFETCH(bool, portListed);
    QFETCH(QString, chosen);
    QFETCH(QString, password);
    QFETCH(Banner, banner);
    QFETCH(QString, line);
    auto device = quickBootloader();
    QVERIFY(device->start());
    test::LinkHarness h({device->portName()});
    leavePortOpen(h, device->portName());
    const std::string port = portListed ? device->portName() : chosen.toStdString();
    h.model.set(Field::comFWUP, port);
    const std::string typed = password == "*" ? servicePassword() : password.toStdString();

    QVERIFY(firmware::passok(*h.link, h.model, typed, test::testPattern) != firmware::RestoreRequest::Posted);
    QVERIFY(h.waitForBanner(banner));
    const auto state = portState(h);
    QVERIFY(state);
    QCOMPARE(h.banners(), std::vector<Banner>{banner});
    QCOMPARE(h.lines().front(), port);
    if (!line.isEmpty()) QVERIFY(h.hasLine(line.toStdString()));
    // The typed text never reaches the console.
    if (!typed.empty()) QCOMPARE(h.countLines(typed), 0);
    QVERIFY(!hasRestoreStarted(h));
    QVERIFY(device->received().empty());
    // No port chosen leaves `ser` alone; a wrong password has closed it.
    QCOMPARE(state->open, banner == B::NoPorts);
    QVERIFY(!h.link->isExclusiveBusy());
  }

  // Connected: DisconnectDevice, and the polling worker goes on undisturbed.
  void refusedWhileConnected() {
    sim::AddressedSensor sensor(1, 195);
    QVERIFY(sensor.start());
    test::LinkHarness h({sensor.portName()});
    QVERIFY(h.connect());
    h.model.set(Field::comFWUP, sensor.portName());
    h.clearRecords();
    const int polls = sensor.statusReplies();

    QCOMPARE(firmware::passok(*h.link, h.model, servicePassword(), test::testPattern), firmware::RestoreRequest::SensorConnected);
    QVERIFY(h.hasLine("Отключите устройство"));
    QVERIFY(h.waitForBanner(B::DisconnectDevice));
    QVERIFY(h.waitFor([&] { return sensor.statusReplies() >= polls + 2; }));
    QVERIFY(h.link->isConnected());
    QVERIFY(!hasRestoreStarted(h));
    QCOMPARE(countFrames(sensor.received(), kSyncFrame), std::size_t(0));
  }

  // The whole image goes out in order, the flash holds it, and the sensor is reconnected.
  void wholeImageIntoFlashThenReconnected() {
    auto device = quickBootloader();
    QVERIFY(device->start());
    test::LinkHarness h({device->portName()});
    BarRecorder bar(h.model);
    h.model.set(Field::comFWUP, device->portName());

    QCOMPARE(firmware::passok(*h.link, h.model, servicePassword(), test::testPattern), firmware::RestoreRequest::Posted);
    QVERIFY(reconnected(h));

    const std::vector<Bytes> elements = image();
    QCOMPARE(elements.size(), std::size_t(141));
    const std::vector<Bytes> wire = device->received();
    QVERIFY(wire.size() > elements.size() + 1);
    QCOMPARE(wire.front(), kSyncFrame);
    for (std::size_t i = 0; i < elements.size(); ++i) {
      const Bytes& f = wire[i + 1];
      QCOMPARE(f, elements[i]);
      // Address and data frames close with the XOR of what comes before.
      if (f.size() > bootloader::kCommandLength)
        QCOMPARE(bootloader::xorOf(ByteView(f.data(), f.size() - 1)), f.back());
    }
    QCOMPARE(device->memory(bootloader::kProgramStart, bootloader::kProgramSize).value(),
             Bytes(firmware::testProgramBytes().begin(), firmware::testProgramBytes().end()));
    for (const auto& o : bootloader::kOptionBytes) QCOMPARE(device->memory(o.address, 1).value(), Bytes{o.value});
    QCOMPARE(device->mode(), BootloaderDevice::Mode::Application);

    const auto values = bar.values();
    QVERIFY(values.size() >= elements.size());
    QCOMPARE(std::stod(values.front()), 0.7092198581560284);
    QCOMPARE(std::stod(values[elements.size() - 1]), 100.0);

    const auto lines = h.lines();
    QVERIFY(h.hasLine("Образ ПО, SHA-256: " + firmware::sha256Hex(firmware::testProgramBytes())));
    const int flashing = indexOfLine(lines, "Прошиваем");
    QVERIFY(flashing > indexOfLine(lines, "sync answer = 79"));
    // Without a known firmware the poll after go ends in "нет подключения"; discovery follows.
    const auto banners = h.banners();
    const std::vector<Banner> expected{B::Reconnect, B::Wait, B::NoConnection, B::Connected};
    QVERIFY(banners.size() >= expected.size());
    QCOMPARE(std::vector<Banner>(banners.begin(), banners.begin() + 4), expected);
    QVERIFY(indexOfLine(lines, "PORT " + device->portName(), flashing) > flashing);
    QCOMPARE(h.field(Field::labelCom), device->portName());
    // The poll of a sensor starting its program is no lost connection; the end says so.
    QVERIFY(h.waitForLine("ПО восстановлено: датчик на порту " + device->portName() + " отвечает, версия ПО "));
    QVERIFY(std::none_of(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.find("Связь с датчиком потеряна") != std::string::npos; }));
  }

  // The restored sensor answers at the connecting speed whatever speed the search has chosen
  // (a PagedDigital sensor's 9600 left on the form): the restore that worked is reported so.
  void restoredSensorIsFoundWhateverSpeedTheSearchHasChosen() {
    auto device = quickBootloader();
    QVERIFY(device->start());
    test::LinkHarness h({device->portName()});
    h.model.set(Field::comFWUP, device->portName());
    h.model.set(Field::VarComSpeed, "9600");
    std::optional<Outcome> ended;
    std::mutex m;
    firmware::RestoreWatch watch;
    watch.ended = [&](const firmware::RestoreResult& r) {
      std::lock_guard lock(m);
      ended = r.outcome;
    };
    QCOMPARE(firmware::passok(*h.link, h.model, servicePassword(), test::testPattern, watch), firmware::RestoreRequest::Posted);
    QVERIFY(reconnected(h));
    QVERIFY(h.waitFor([&] {
      std::lock_guard lock(m);
      return ended.has_value();
    }));
    QCOMPARE(ended->ending, Outcome::Done);
    QVERIFY(!h.hasLine("Ошибка при прошивке!"));
  }

  // Asked again after a connection: nothing answers until the sensor is power-cycled; then
  // the poll after go knows the firmware and shows the readings before discovery.
  void silentSyncUntilPowerCycledThenReadingsBeforeDiscovery() {
    auto device = quickBootloader();
    QVERIFY(device->start());
    test::LinkHarness h({device->portName()});
    h.model.set(Field::comFWUP, device->portName());
    QCOMPARE(firmware::passok(*h.link, h.model, servicePassword(), test::testPattern), firmware::RestoreRequest::Posted);
    QVERIFY(reconnected(h));

    // The refresh closes `ser`: the connection drops at its next poll.
    h.link->LisCOM();
    QVERIFY(h.waitFor([&] { return !h.link->isConnected(); }));
    h.model.set(Field::comFWUP, device->portName());
    h.clearRecords();
    device->clearReceived();

    QCOMPARE(firmware::passok(*h.link, h.model, servicePassword(), test::testPattern), firmware::RestoreRequest::Posted);
    QVERIFY(h.waitFor([&] { return countFrames(device->received(), kSyncFrame) >= 4; }));
    QCOMPARE(h.banners(), std::vector<Banner>{B::Reconnect});
    QVERIFY(h.hasLine("sync answer = "));
    QVERIFY(!h.hasLine("Прошиваем"));

    device->powerCycle();
    QVERIFY(reconnected(h));
    const auto lines = h.lines();
    const int flashing = indexOfLine(lines, "Прошиваем");
    const int reading = indexOfLine(lines, "Текущий уровень", flashing);
    const int search = indexOfLine(lines, "PORT " + device->portName(), flashing);
    QVERIFY(flashing >= 0);
    QVERIFY(reading > flashing);
    QVERIFY(search > reading);
    QCOMPARE(h.banners().back(), B::Connected);
  }

  // A NACK to the sync byte: InvalidParameter for 2 s, then Reconnect, and the sync goes on.
  void nackDuringSync() {
    std::atomic<int> syncs{0};
    sim::ScriptedDevice line([&syncs](const Bytes& f) -> std::optional<Bytes> {
      if (f == kSyncFrame) return Bytes{++syncs == 1 ? bootloader::kNack : bootloader::kAck};
      return Bytes{bootloader::kNack};  // ends the restore at its first element
    });
    QVERIFY(line.start());
    test::LinkHarness h({line.portName()});
    BannerClock clock(*h.link);
    h.model.set(Field::comFWUP, line.portName());

    QCOMPARE(firmware::passok(*h.link, h.model, servicePassword(), test::testPattern), firmware::RestoreRequest::Posted);
    QVERIFY(h.waitForBanner(B::Error, 60s));
    const std::vector<Banner> expected{B::Reconnect, B::InvalidParameter, B::Reconnect, B::Wait, B::Error};
    QCOMPARE(h.banners(), expected);
    const auto shown = clock.shown();
    // A lower bound: the pause the refusal asks for, never a speed figure.
    QVERIFY(shown[2].second - shown[1].second >= 1900ms);
    QCOMPARE(syncs.load(), 2);
    QVERIFY(h.hasLine("sync answer = 1F"));
    QVERIFY(h.hasLine("Ошибка при прошивке! элемент 1 из 141: ответ 1F"));
  }

  // A byte the line brought after an element's answer (a late or doubled reply) is dropped
  // before the next request: it is never taken for the next element's answer.
  void strayByteAfterAnAnswerIsNotTheNextAnswer() {
    std::atomic<int> elements{0};
    sim::ScriptedDevice line([&elements](const Bytes& f) -> std::optional<Bytes> {
      if (f != kSyncFrame && ++elements == 1) return Bytes{bootloader::kAck, 0x55};
      return Bytes{bootloader::kAck};
    });
    QVERIFY(line.start());
    test::LinkHarness h({line.portName()});
    h.model.set(Field::comFWUP, line.portName());

    QCOMPARE(firmware::passok(*h.link, h.model, servicePassword(), test::testPattern), firmware::RestoreRequest::Posted);
    QVERIFY(h.waitForLine("Ошибка при прошивке!", 60s));
    // Every element was sent and taken; only the reconnection found no sensor.
    QVERIFY(!h.hasLine("ответ 55"));
    QVERIFY(h.waitForLine("После прошивки"));
    QVERIFY(!h.hasLine("Ошибка при прошивке! элемент"));
  }

  void earlyStop_data() {
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("line");
    const int nack = static_cast<int>(sim::FaultKind::Nack);
    const int silence = static_cast<int>(sim::FaultKind::Silence);
    const int hangUp = static_cast<int>(sim::FaultKind::HangUp);
    QTest::newRow("erase refused") << 1 << nack << "элемент 1 из 141: ответ 1F";
    QTest::newRow("block 20 data refused") << 62 << nack << "элемент 62 из 141: ответ 1F";
    QTest::newRow("go refused") << 141 << nack << "элемент 141 из 141: ответ 1F";
    QTest::newRow("no answer at 8") << 8 << silence << "элемент 8 из 141: нет ответа";
    QTest::newRow("line gone at 30") << 30 << hangUp << "элемент 30 из 141: порт";
  }
  // An element not ACKed ends the restore as a failure: no poll, no discovery.
  void earlyStop() {
    QFETCH(int, k);
    QFETCH(int, fault);
    QFETCH(QString, line);
    auto device = quickBootloader();
    QVERIFY(device->start());
    device->faultAtElement(static_cast<std::size_t>(k), static_cast<sim::FaultKind>(fault));
    test::LinkHarness h({device->portName()});
    BarRecorder bar(h.model);
    h.model.set(Field::comFWUP, device->portName());

    QCOMPARE(firmware::passok(*h.link, h.model, servicePassword(), test::testPattern), firmware::RestoreRequest::Posted);
    QVERIFY(h.waitForBanner(B::Error, 60s));
    QVERIFY(h.waitFor([&] { return !h.link->isExclusiveBusy(); }));
    const auto state = portState(h);
    QVERIFY(state);

    QVERIFY(h.hasLine("Ошибка при прошивке! " + line.toStdString()));
    QCOMPARE(h.banners().back(), B::Error);
    // Elements after k never went out.
    const std::vector<Bytes> wire = device->received();
    QCOMPARE(wire.size(), static_cast<std::size_t>(k) + 1);
    QCOMPARE(wire.back(), image()[static_cast<std::size_t>(k) - 1]);
    // The bar shows how far sending got, the element not ACKed included.
    const auto values = bar.values();
    QVERIFY(!values.empty());
    const bool lineFailed = fault == static_cast<int>(sim::FaultKind::HangUp);
    QCOMPARE(std::stod(values.back()), bootloader::sentPercent(static_cast<std::size_t>(lineFailed ? k - 1 : k), 141));
    QVERIFY(!h.hasLine("status answer"));
    QVERIFY(!h.hasLine("Доступные порты:"));
    QVERIFY(!h.link->isConnected());
    QVERIFY(!h.link->isBusy());
    QCOMPARE(state->readTimeout, 1000ms);
    // Qt reports the name without its "/dev/" folder.
    QVERIFY(device->portName().ends_with(state->name));
    QCOMPARE(h.findButton().back(), true);
    if (lineFailed) QVERIFY(!state->open);
    else QVERIFY(state->open);
  }

  // While a restore waits for the bootloader, find and the refresh are held off, and a second
  // press of the restore button ends the wait (a wrong port, a sensor that never answers); a
  // later restore waits afresh.
  void heldOffAndWaitEnded() {
    auto line = silentLine();
    QVERIFY(line->start());
    test::LinkHarness h({line->portName()});
    h.model.set(Field::comFWUP, line->portName());
    QCOMPARE(firmware::passok(*h.link, h.model, servicePassword(), test::testPattern), firmware::RestoreRequest::Posted);
    QVERIFY(h.waitForLine("sync answer = "));

    QVERIFY(!h.link->FindCom());
    h.link->LisCOM();
    QVERIFY(h.hasLine("поиск устройства: отказано, порт занят (восстановление ПО)"));
    QVERIFY(h.hasLine("обновление списка портов: отказано, порт занят (восстановление ПО)"));
    QCOMPARE(h.findButton(), std::vector<bool>{false});

    QCOMPARE(firmware::passok(*h.link, h.model, servicePassword(), test::testPattern), firmware::RestoreRequest::WaitStopped);
    QVERIFY(h.hasLine("восстановление ПО: ожидание загрузчика прекращается по второму нажатию"));
    QVERIFY(h.waitFor([&] { return !h.link->isExclusiveBusy(); }));
    QVERIFY(h.waitForLine("восстановление ПО: ожидание загрузчика остановлено, ничего не отправлено"));
    QCOMPARE(h.banners().back(), B::NoConnection);
    QCOMPARE(h.findButton().back(), true);
    const auto port = portState(h);
    QVERIFY(port && !port->open);
    const std::size_t syncs = countFrames(line->received(), kSyncFrame);
    QTest::qWait(600);
    QCOMPARE(countFrames(line->received(), kSyncFrame), syncs);
    QCOMPARE(h.countLines("Образ ПО, SHA-256"), 1);

    QCOMPARE(firmware::passok(*h.link, h.model, servicePassword(), test::testPattern), firmware::RestoreRequest::Posted);
    QVERIFY(h.waitFor([&] { return countFrames(line->received(), kSyncFrame) >= syncs + 2; }));
    QVERIFY(h.link->isExclusiveBusy());
  }

  void refusedWhileSearching() {
    auto line = silentLine();
    QVERIFY(line->start());
    test::LinkHarness h({line->portName()});
    h.model.set(Field::comFWUP, line->portName());
    QVERIFY(h.link->FindCom());
    QCOMPARE(firmware::passok(*h.link, h.model, servicePassword(), test::testPattern), firmware::RestoreRequest::Searching);
    QVERIFY(h.hasLine("восстановление ПО: отказано, идёт поиск устройства"));
    QVERIFY(h.waitFor([&] { return !h.link->isBusy(); }, 60s));
    QVERIFY(!hasRestoreStarted(h));
    QCOMPARE(countFrames(line->received(), kSyncFrame), std::size_t(0));
  }

  // The window's button runs the restore with the typed password; a second press while it
  // waits for the bootloader ends the wait.
  void restoreButtonInTheWindow() {
    auto line = silentLine();
    QVERIFY(line->start());
    test::LinkHarness h({line->portName()});
    MainWindow window(h.model, *h.link);
    window.restoreProgram().give(*test::testPattern(), "test pattern");
    window.serviceTab()->showPorts({QString::fromStdString(line->portName())});
    auto* entry = window.findChild<QLineEdit*>("e");
    auto* button = window.findChild<QPushButton*>("btnInstallFrimware");
    QVERIFY(entry && button);
    entry->setText(QString::fromStdString(servicePassword()));
    button->click();
    QVERIFY(h.waitForLine("sync answer = "));
    QCOMPARE(entry->text(), QString());  // the typed password has served: the entry is empty
    button->click();
    QVERIFY(h.hasLine("восстановление ПО: ожидание загрузчика прекращается по второму нажатию"));
    QVERIFY(h.waitFor([&] { return !h.link->isExclusiveBusy(); }));
    QCOMPARE(h.countLines(servicePassword()), 0);
  }

  // A build that carries no program for sensors asks for the file at the press; nothing
  // goes out unless it is a program.
  void restoreAsksForTheProgramFile_data() {
    QTest::addColumn<int>("fileSize");  // -1: the dialog is cancelled
    QTest::addColumn<QString>("refusal");
    QTest::newRow("cancelled") << -1 << "";
    QTest::newRow("a byte short") << int(bootloader::kProgramSize - 1) << "нужно ровно 5376 байт (42 x 128), в файле 5375";
    QTest::newRow("larger") << int(bootloader::kProgramSize * 2) << "нужно ровно 5376 байт (42 x 128), в файле больше";
    QTest::newRow("a program") << int(bootloader::kProgramSize) << "";
  }
  void restoreAsksForTheProgramFile() {
    QFETCH(int, fileSize);
    QFETCH(QString, refusal);
    if (firmware::builtInProgram()) QSKIP("this build carries a program for sensors");
    auto device = quickBootloader();
    QVERIFY(device->start());
    test::LinkHarness h({device->portName()});
    MainWindow window(h.model, *h.link);
    QTemporaryDir dir;
    const QString path = dir.filePath("program.bin");
    Bytes program(static_cast<std::size_t>(std::max(fileSize, 0)));
    for (std::size_t i = 0; i < program.size(); ++i) program[i] = static_cast<uint8_t>(i * 13 + 5);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(program.data()), static_cast<qint64>(program.size()));
    file.close();
    int asked = 0;
    QStringList refused;
    window.restoreProgram().askFile = [&] {
      ++asked;
      return fileSize < 0 ? QString() : path;
    };
    window.restoreProgram().refuse = [&](const QString& why) { refused << why; };
    window.serviceTab()->showPorts({QString::fromStdString(device->portName())});
    auto* entry = window.findChild<QLineEdit*>("e");
    auto* button = window.findChild<QPushButton*>("btnInstallFrimware");
    QVERIFY(entry && button);

    // A wrong password is refused before any file is asked for.
    entry->setText("00000000");
    button->click();
    QVERIFY(h.waitForBanner(B::WrongPassword));
    QCOMPARE(asked, 0);

    entry->setText(QString::fromStdString(servicePassword()));
    button->click();
    QCOMPARE(asked, 1);
    if (fileSize != int(bootloader::kProgramSize)) {
      QCOMPARE(refused.size(), refusal.isEmpty() ? 0 : 1);
      if (!refusal.isEmpty()) QVERIFY2(refused.first().contains(refusal), qPrintable(refused.first()));
      QTest::qWait(300);
      QVERIFY(device->received().empty());
      QVERIFY(!hasRestoreStarted(h));
      QVERIFY(h.hasLine("ничего не отправлено"));
      return;
    }
    QVERIFY(refused.isEmpty());
    QVERIFY(reconnected(h));
    QCOMPARE(device->memory(bootloader::kProgramStart, bootloader::kProgramSize), std::optional<Bytes>(program));
    QVERIFY(h.hasLine("Образ ПО, SHA-256: " + firmware::sha256Hex(program)));
  }

  // The reconnection after a restore tries the restored sensor's port alone: a sensor on
  // another port is never taken for it, and a silent one ends the restore as a failure.
  void reconnectsOnItsOwnPortOnly() {
    sim::AddressedSensor other(1, 195);
    QVERIFY(other.start());
    auto device = quickBootloader();
    QVERIFY(device->start());
    // After its image the restored sensor answers no probe.
    for (int i = 0; i < 4; ++i) {
      sim::Fault mute;  // silence
      mute.match = [](const Bytes& f) { return f == addressed::probeFrame(); };
      device->injectFault(mute);
    }
    test::LinkHarness h({other.portName(), device->portName()});
    h.model.set(Field::comFWUP, device->portName());
    QCOMPARE(firmware::passok(*h.link, h.model, servicePassword(), test::testPattern), firmware::RestoreRequest::Posted);
    QVERIFY(h.waitForBanner(B::Error, 60s));
    QVERIFY(h.waitFor([&] { return !h.link->isExclusiveBusy(); }));
    QCOMPARE(device->mode(), BootloaderDevice::Mode::Application);
    QVERIFY(other.received().empty());
    QVERIFY(!h.link->isConnected());
    // Whole lines: one pseudo-terminal's name can begin another's (/dev/pts/1, /dev/pts/12).
    const auto lines = h.lines();
    const auto portLine = [&lines](const std::string& port) {
      return static_cast<int>(std::find(lines.begin(), lines.end(), "PORT " + port) - lines.begin());
    };
    QCOMPARE(portLine(other.portName()), static_cast<int>(lines.size()));
    const int failed = indexOfLine(lines, "Ошибка при прошивке!");
    QVERIFY(failed > portLine(device->portName()));
    QCOMPARE(lines[static_cast<std::size_t>(failed) + 1], "После прошивки датчик не ответил на порту " + device->portName());
    QCOMPARE(h.banners().back(), B::Error);
    QCOMPARE(h.findButton().back(), true);
  }

  // While the image goes out, a second restore is held off, and closing the window asks
  // first: "no" keeps the restore going, "yes" closes.
  void closingWhileSendingAsks() {
    auto device = quickBootloader();
    device->setBlockProgramTime(std::chrono::milliseconds(40));
    QVERIFY(device->start());
    test::LinkHarness h({device->portName()});
    MainWindow window(h.model, *h.link);
    window.restoreProgram().give(*test::testPattern(), "test pattern");
    int asked = 0;
    bool answer = false;
    window.confirmStopRestore = [&] {
      ++asked;
      return answer;
    };
    QVERIFY(window.close());  // nothing under way: no question
    QCOMPARE(asked, 0);
    h.model.set(Field::comFWUP, device->portName());
    QCOMPARE(firmware::passok(*h.link, h.model, servicePassword(), test::testPattern), firmware::RestoreRequest::Posted);
    QVERIFY(h.waitFor([&] { return device->elements() >= 5; }));
    QVERIFY(h.link->isSendingImage());
    // A second restore is held off while the image goes out, before any program is asked for.
    int programsAsked = 0;
    QCOMPARE(firmware::passok(*h.link, h.model, servicePassword(), [&] {
      ++programsAsked;
      return test::testPattern();
    }), firmware::RestoreRequest::HeldOff);
    QCOMPARE(programsAsked, 0);
    QVERIFY(h.hasLine("восстановление ПО: отказано, порт занят (восстановление ПО)"));
    QVERIFY(!window.close());
    QCOMPARE(asked, 1);
    const std::size_t before = device->elements();
    QVERIFY(h.waitFor([&] { return device->elements() > before + 3; }));
    answer = true;
    QVERIFY(window.close());
    QCOMPARE(asked, 2);
    QVERIFY(reconnected(h));
    QVERIFY(!h.link->isSendingImage());
    QVERIFY(window.close());
    QCOMPARE(asked, 2);
  }

  // The question before closing does not outlive the restore it asks about: when the image
  // has gone out while it is up, it goes away and the window closes as asked.
  void closingQuestionEndsWithTheRestore() {
    auto device = quickBootloader();
    device->setBlockProgramTime(std::chrono::milliseconds(20));
    QVERIFY(device->start());
    test::LinkHarness h({device->portName()});
    MainWindow window(h.model, *h.link);
    window.restoreProgram().give(*test::testPattern(), "test pattern");
    h.model.set(Field::comFWUP, device->portName());
    QCOMPARE(firmware::passok(*h.link, h.model, servicePassword(), test::testPattern), firmware::RestoreRequest::Posted);
    QVERIFY(h.waitFor([&] { return device->elements() >= 5; }));
    bool questionShown = false;
    QElapsedTimer sinceRestoreEnded;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box) questionShown = true;
      if (h.link->isSendingImage()) return;
      if (!sinceRestoreEnded.isValid()) sinceRestoreEnded.start();
      // A question that outlives the restore by far is answered "no" here, so that the
      // failure shows as one rather than as a test that never ends.
      if (box && sinceRestoreEnded.elapsed() > 10000) box->done(QMessageBox::No);
    });
    look.start(10);
    // Left unanswered: only the restore's end takes the question away.
    QVERIFY(window.close());
    QVERIFY(questionShown);
    QVERIFY(!h.link->isSendingImage());
    QVERIFY(!QApplication::activeModalWidget());
  }

  // The demo's test pattern goes to the demo's simulated sensor alone: a restore on another
  // port (a real one named with --port) asks for the program like any build without one.
  void demoPatternOnlyForTheDemoSensor() {
    auto device = quickBootloader();
    QVERIFY(device->start());
    auto other = silentLine();
    QVERIFY(other->start());
    test::LinkHarness h({device->portName(), other->portName()});
    MainWindow window(h.model, *h.link);
    prepareBootloaderDemo(window, *h.link, *device);
    int asked = 0;
    window.restoreProgram().askFile = [&] {
      ++asked;
      return QString();
    };
    window.serviceTab()->showPorts({QString::fromStdString(other->portName()), QString::fromStdString(device->portName())});
    QCOMPARE(h.field(Field::comFWUP), other->portName());
    window.findChild<QLineEdit*>("e")->setText(QString::fromStdString(servicePassword()));
    window.findChild<QPushButton*>("btnInstallFrimware")->click();
    QCOMPARE(asked, firmware::builtInProgram() ? 0 : 1);
    QTest::qWait(300);
    if (!firmware::builtInProgram()) {
      QVERIFY(other->received().empty());
      QVERIFY(!hasRestoreStarted(h));
    }
  }

  // The bootloader demo: its port is chosen, a restore runs from the button to
  // "Подключен", and a second one after "Обновить" finds the sensor power-cycled for it.
  void bootloaderDemoRestoresTwice() {
    auto device = quickBootloader();
    QVERIFY(device->start());
    test::LinkHarness h({device->portName()});
    MainWindow window(h.model, *h.link);
    prepareBootloaderDemo(window, *h.link, *device);
    QVERIFY(h.waitFor([&] { return h.field(Field::comFWUP) == device->portName(); }));
    QCOMPARE(window.notebook()->currentWidget(), static_cast<QWidget*>(window.serviceTab()));
    auto* entry = window.findChild<QLineEdit*>("e");
    auto* restore = window.findChild<QPushButton*>("btnInstallFrimware");
    // The settings tab has a "btnInstall" of its own.
    auto* refresh = window.serviceTab()->findChild<QPushButton*>("btnInstall");
    QVERIFY(entry && restore && refresh);
    entry->setText(QString::fromStdString(servicePassword()));

    restore->click();
    // A window that falls behind (a slow or busy machine) handles the restore's banners
    // after the sensor already runs its new program: that must not power-cycle it.
    const auto behind = std::chrono::steady_clock::now() + 30s;
    while (device->mode() != sim::BootloaderDevice::Mode::Application && std::chrono::steady_clock::now() < behind)
      std::this_thread::sleep_for(5ms);
    QVERIFY(reconnected(h));
    QVERIFY(!h.hasLine("Демо: питание"));

    refresh->click();
    QVERIFY(h.waitFor([&] { return !h.link->isConnected(); }));
    h.clearRecords();
    // The entry was emptied once the first restore was posted: the technician types it again.
    entry->setText(QString::fromStdString(servicePassword()));
    restore->click();
    QVERIFY(reconnected(h));
    QVERIFY(h.hasLine("Демо: питание датчика выключено и включено"));
    QCOMPARE(device->writes().size(), 2 * (bootloader::kOptionByteCount + bootloader::kBlockCount));
  }

  void closingEndsTheRestorePromptly_data() {
    QTest::addColumn<int>("stage");  // 0 silent sync, 1 the 2 s after a NACK, 2 sending
    QTest::newRow("sync loop") << 0;
    QTest::newRow("after a sync NACK") << 1;
    QTest::newRow("sending") << 2;
  }
  void closingEndsTheRestorePromptly() {
    QFETCH(int, stage);
    std::unique_ptr<sim::PtyDevice> device;
    BootloaderDevice* bootloader = nullptr;
    if (stage == 2) {
      auto d = std::make_unique<BootloaderDevice>(1, 195);
      d->setBlockProgramTime(100ms);  // sending would take seconds
      bootloader = d.get();
      device = std::move(d);
    } else if (stage == 1) {
      device = std::make_unique<sim::ScriptedDevice>([](const Bytes&) { return Bytes{bootloader::kNack}; });
    } else {
      device = silentLine();
    }
    QVERIFY(device->start());
    auto h = std::make_unique<test::LinkHarness>(std::vector<std::string>{device->portName()});
    h->model.set(Field::comFWUP, device->portName());
    QCOMPARE(firmware::passok(*h->link, h->model, servicePassword(), test::testPattern), firmware::RestoreRequest::Posted);
    if (stage == 2) QVERIFY(h->waitFor([&] { return bootloader->elements() >= 10; }));
    else if (stage == 1) QVERIFY(h->waitForBanner(B::InvalidParameter));
    else QVERIFY(h->waitFor([&] { return device->received().size() >= 2; }));

    QElapsedTimer clock;
    clock.start();
    h.reset();
    // A generous bound on a restore that ignored the close, not a speed figure.
    QVERIFY2(clock.elapsed() < 10000, "closing waited for the restore");
    // A frame written just before the close is counted once the line has been quiet.
    QTest::qWait(100);
    const std::size_t frames = device->received().size();
    QTest::qWait(600);
    QCOMPARE(device->received().size(), frames);
    if (bootloader) QVERIFY(bootloader->elements() < 141);
  }

  // The program as a process: the bootloader demo lists its port for the restore and ends
  // with status 0 when closed.
  void bootloaderDemoProgram() {
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(TAVRIN_MONITOR_PATH, {"--demo", "bootloader", "--no-scan"});
    QVERIFY(p.waitForStarted());
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    while (!out.contains("Восстановить ПО") && clock.elapsed() < 20000) {
      p.waitForReadyRead(200);
      out += p.readAllStandardOutput();
    }
    QVERIFY2(out.contains("Демо-датчик (bootloader)"), out.constData());
    QVERIFY2(out.contains("Восстановить ПО"), out.constData());
    // No search was started against the bootloader.
    QVERIFY2(!out.contains("PORT "), out.constData());
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    QVERIFY2(p.waitForFinished(60000), "the program did not stop");
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
  }
};

QTEST_MAIN(RestoreTest)
#include "test_restore.moc"
