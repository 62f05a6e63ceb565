// SPDX-License-Identifier: GPL-3.0-or-later
// Closing from every state the program can be in. The program as a process, ended by
// SIGTERM (which closes the window as the user would), where a state can be reached from
// outside: idle, connected to its demo sensor, the bootloader demo waiting at the restore.
// The states only the window's buttons reach (a search over silent ports, a read waiting for
// its reply, a task's pause, the restore's sync loop and its sending) run in-process: the
// window closes and the link shuts down in the order main() uses.
// The bound is a generous one on a stuck process, not a speed figure; times are printed.
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <csignal>

#include "connection/credentials.h"
#include "e2e/e2e_rig.h"
#include "firmware/restore.h"
#include "sim/addressed_sensor.h"
#include "sim/bootloader_device.h"
#include "sim/scripted_device.h"
#include "ui/settings_tab.h"

using namespace tavrin;
using namespace std::chrono_literals;

namespace {

constexpr qint64 kStuckMs = 10000;

std::unique_ptr<sim::ScriptedDevice> silentLine() {
  return std::make_unique<sim::ScriptedDevice>([](const Bytes&) { return std::optional<Bytes>{}; });
}

enum class State { Idle, Discovering, Connected, InsideRead, InsideTaskPause, RestoreSync, RestoreSending };

}  // namespace

class ShutdownTest : public QObject {
  Q_OBJECT

 private slots:
  void sigtermEndsTheProgram_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("ready");  // printed once the state is reached; empty: none
    QTest::newRow("idle") << QStringList{"--no-scan"} << QByteArray();
    QTest::newRow("connected, polling") << QStringList{"--demo", "addressed", "--no-scan"} << QByteArray("firmware =");
    QTest::newRow("connected, paged") << QStringList{"--demo", "digital", "--no-scan"} << QByteArray("DIGITAL");
    QTest::newRow("bootloader demo at the restore")
        << QStringList{"--demo", "bootloader", "--no-scan"} << QByteArray("Восстановить ПО");
  }
  void sigtermEndsTheProgram() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, ready);
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(TAVRIN_MONITOR_PATH, args);  // on this test's display, with the xcb platform
    QVERIFY(p.waitForStarted());
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    if (ready.isEmpty()) {
      QTest::qWait(1500);
    } else {
      while (!out.contains(ready) && clock.elapsed() < 20000 && p.state() == QProcess::Running) {
        p.waitForReadyRead(100);
        out += p.readAll();
      }
      QVERIFY2(out.contains(ready), out.constData());
      QTest::qWait(1200);  // into the polling's rhythm
    }
    QVERIFY(p.state() == QProcess::Running);
    clock.restart();
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    QVERIFY2(p.waitForFinished(static_cast<int>(kStuckMs)), "the program did not stop");
    const qint64 took = clock.elapsed();
    qInfo("SIGTERM to exit: %lld ms", static_cast<long long>(took));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(took < kStuckMs);
  }

  void closingTheWindowEndsEveryState_data() {
    QTest::addColumn<int>("state");
    QTest::newRow("idle") << int(State::Idle);
    QTest::newRow("discovering over silent ports") << int(State::Discovering);
    QTest::newRow("connected") << int(State::Connected);
    QTest::newRow("inside a read") << int(State::InsideRead);
    QTest::newRow("inside a task's pause") << int(State::InsideTaskPause);
    QTest::newRow("restore sync loop") << int(State::RestoreSync);
    QTest::newRow("restore sending") << int(State::RestoreSending);
  }
  void closingTheWindowEndsEveryState() {
    QFETCH(int, state);
    const State s = static_cast<State>(state);
    std::vector<std::unique_ptr<sim::PtyDevice>> devices;
    sim::AddressedSensor* sensor = nullptr;
    sim::BootloaderDevice* bootloader = nullptr;
    switch (s) {
      case State::Discovering:
        for (int i = 0; i < 4; ++i) devices.push_back(silentLine());
        break;
      case State::RestoreSync: devices.push_back(silentLine()); break;
      case State::RestoreSending: {
        auto d = std::make_unique<sim::BootloaderDevice>(1, 195);
        d->setBlockProgramTime(100ms);  // sending would take seconds
        bootloader = d.get();
        devices.push_back(std::move(d));
        break;
      }
      default: {
        auto d = std::make_unique<sim::AddressedSensor>(1, 195);
        sensor = d.get();
        devices.push_back(std::move(d));
      }
    }
    std::vector<std::string> ports;
    for (auto& d : devices) {
      QVERIFY(d->start());
      ports.push_back(d->portName());
    }
    // The program's own read timeout.
    auto rig = std::make_unique<test::WindowRig>(ports, 1000ms);
    test::LinkHarness& h = rig->h;
    QVERIFY(QTest::qWaitForWindowExposed(rig->window.get()));

    switch (s) {
      case State::Idle: break;
      case State::Discovering:
        rig->find->click();
        QVERIFY(h.waitForLine("PORT " + ports[1]));
        break;
      case State::Connected:
        QVERIFY(rig->pressFind());
        QVERIFY(h.waitFor([&] { return sensor->statusReplies() >= 2; }));
        break;
      case State::InsideRead: {
        QVERIFY(rig->pressFind());
        std::atomic<bool> asked{false};
        sim::Fault f;
        f.kind = sim::FaultKind::Silence;
        f.match = [&asked](const Bytes& frame) { return frame.size() == 4 && frame[2] == 0xF0 && (asked = true); };
        sensor->injectFault(f);
        QVERIFY(h.waitFor([&] { return asked.load(); }));
        break;
      }
      case State::InsideTaskPause:
        QVERIFY(rig->pressFind());
        QVERIFY(h.waitFor([&] { return rig->label("LabelCNT") != " "; }));
        rig->window->settingsTab()->findChild<QPushButton*>("btnInstall")->click();
        // The write is confirmed; the banner stays while the task pauses.
        QVERIFY(h.waitForBanner(Banner::ParametersSet));
        break;
      case State::RestoreSync:
        h.model.set(Field::comFWUP, ports[0]);
        QCOMPARE(firmware::passok(*h.link, h.model, servicePassword(), test::testPattern), firmware::RestoreRequest::Posted);
        QVERIFY(h.waitFor([&] { return devices[0]->received().size() >= 2; }));
        break;
      case State::RestoreSending:
        h.model.set(Field::comFWUP, ports[0]);
        QCOMPARE(firmware::passok(*h.link, h.model, servicePassword(), test::testPattern), firmware::RestoreRequest::Posted);
        QVERIFY(h.waitFor([&] { return bootloader->elements() >= 10; }));
        break;
    }

    QElapsedTimer clock;
    clock.start();
    rig.reset();  // the window closes, then the link stops and `ser` closes
    const qint64 took = clock.elapsed();
    qInfo("window close to the link stopped: %lld ms", static_cast<long long>(took));
    QVERIFY2(took < kStuckMs, "closing waited for the work under way");
    // Nothing goes on the line after that. A request written just before the close is
    // counted by the device only once the line has been quiet for a frame gap, so let the
    // devices finish framing what is already in flight before taking the first count.
    QTest::qWait(100);
    std::size_t frames = 0;
    for (auto& d : devices) frames += d->received().size();
    QTest::qWait(300);
    std::size_t after = 0;
    for (auto& d : devices) after += d->received().size();
    QCOMPARE(after, frames);
  }
};

QTEST_MAIN(ShutdownTest)
#include "test_shutdown.moc"
