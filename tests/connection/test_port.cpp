// SPDX-License-Identifier: GPL-3.0-or-later
// The port contract over a real pseudo-terminal.
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>

#include "connection/port_scan.h"
#include "connection/qt_serial_port.h"
#include "sim/scripted_device.h"
#include "support/process_run.h"

using namespace tavrin;
using namespace std::chrono_literals;

namespace {
const Bytes kRequest{0x31, 0x01, 0xF0};
const Bytes kReply{0x3E, 0x01, 0xF0, 0x10, 0x20};

sim::ScriptedDevice* echoDevice() {
  return new sim::ScriptedDevice([](const Bytes&) -> std::optional<Bytes> { return kReply; });
}
}  // namespace

class PortTest : public QObject {
  Q_OBJECT

  std::unique_ptr<sim::ScriptedDevice> device;
  std::unique_ptr<QtSerialPort> port;
  std::atomic<bool> stop{false};

  void openOn(sim::ScriptedDevice* d, std::chrono::milliseconds timeout) {
    device.reset(d);
    QVERIFY(device->start());
    stop = false;
    port = std::make_unique<QtSerialPort>(&stop);
    port->setPortName(device->portName());
    port->setReadTimeout(timeout);
    std::string error;
    QVERIFY2(port->open(&error), error.c_str());
  }

 private slots:
  void cleanup() {
    port.reset();
    device.reset();
  }

  void readReturnsOnceCountHasArrived() {
    // A timeout far beyond anything the machine's load could explain: a read that waited
    // for it would be unmistakable.
    openOn(echoDevice(), 600s);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(port->write(kRequest));
    const auto reply = port->read(kReply.size());
    QVERIFY(reply.has_value());
    QCOMPARE(*reply, kReply);
    QVERIFY2(clock.elapsed() < 300000, "the read waited for its timeout");
    QCOMPARE(device->received(), std::vector<Bytes>{kRequest});
    // A pseudo-terminal has no low-latency flag: it is used as it is, without a word.
    QCOMPARE(port->openNotice(), std::string());
  }

  void missingReplyEndsAtTimeoutWithWhatCame() {
    openOn(new sim::ScriptedDevice([](const Bytes&) -> std::optional<Bytes> { return kReply; }), 300ms);
    device->injectFault({sim::FaultKind::Cut, 2, {}, {}});
    QElapsedTimer clock;
    clock.start();
    QVERIFY(port->write(kRequest));
    const auto reply = port->read(kReply.size());
    QVERIFY(reply.has_value());  // running out of time is no failure
    QCOMPARE(*reply, (Bytes{0x3E, 0x01}));
    QVERIFY(clock.elapsed() >= 290);

    device->injectFault({sim::FaultKind::Silence, 0, {}, {}});
    QVERIFY(port->write(kRequest));
    const auto none = port->read(kReply.size());
    QVERIFY(none.has_value());
    QVERIFY(none->empty());
  }

  void readAllTakesWhatIsWaitingWithoutWaiting() {
    openOn(echoDevice(), 600s);
    QElapsedTimer clock;
    clock.start();
    const auto nothing = port->readAll();
    QVERIFY(nothing.has_value());
    QVERIFY(nothing->empty());
    QVERIFY(clock.elapsed() < 300000);

    QVERIFY(port->write(kRequest));
    QVERIFY(device->waitForFrames(1, 2000ms) == 1);
    QTest::qWait(200);
    const auto waiting = port->readAll();
    QVERIFY(waiting.has_value());
    QCOMPARE(*waiting, kReply);
  }

  void hangUpFailsTheNextOperation() {
    openOn(echoDevice(), 500ms);
    device->hangUp();
    QTest::qWait(50);
    const bool wrote = port->write(kRequest);
    const auto read = wrote ? port->read(5) : std::optional<Bytes>{};
    QVERIFY(!wrote || !read.has_value());
    // Everything after the failure fails at once.
    QVERIFY(!port->read(5).has_value());
    QVERIFY(!port->write(kRequest));
  }

  void hangUpDuringAReplyFailsTheRead() {
    openOn(echoDevice(), 3000ms);
    device->injectFault({sim::FaultKind::HangUp, 0, {}, {}});
    QVERIFY(port->write(kRequest));
    QVERIFY(!port->read(5).has_value());
  }

  void stopEndsABlockedRead() {
    openOn(new sim::ScriptedDevice([](const Bytes&) -> std::optional<Bytes> { return std::nullopt; }), 600s);
    std::thread stopper([this] {
      std::this_thread::sleep_for(150ms);
      stop = true;
    });
    QElapsedTimer clock;
    clock.start();
    QVERIFY(port->write(kRequest));
    const auto r = port->read(5);
    stopper.join();
    QVERIFY(!r.has_value());
    QVERIFY2(clock.elapsed() < 300000, "a stop request did not end the read");
  }

  void openFailures() {
    openOn(echoDevice(), 500ms);
    std::string error;
    QVERIFY(!port->open(&error));  // already open
    QVERIFY(!error.empty());
    QtSerialPort missing;
    missing.setPortName("/dev/tavrin-no-such-port");
    QVERIFY(!missing.open(&error));
    QVERIFY(!missing.write(kRequest));
    QVERIFY(!missing.read(1).has_value());
  }

  // Why a port would not open, in words a technician can act on.
  void openFailureReasons() {
    std::string error;
    QtSerialPort missing;
    missing.setPortName("/dev/tavrin-no-such-port");
    QVERIFY(!missing.open(&error));
    QVERIFY2(error.find("такого порта нет") != std::string::npos, error.c_str());

    // Held by another program: its open is exclusive.
    sim::ScriptedDevice line([](const Bytes&) { return std::optional<Bytes>{}; });
    QVERIFY(line.start());
    QSerialPort holder;
    holder.setPortName(QString::fromStdString(line.portName()));
    QVERIFY(holder.open(QIODevice::ReadWrite));
    QtSerialPort second;
    second.setPortName(line.portName());
    QVERIFY(!second.open(&error));
    QVERIFY2(error.find("занят другой программой") != std::string::npos, error.c_str());
    holder.close();

    // A user without the right to the device: told which group may open it, and how to join;
    // a device no group may open is the administrator's alone, and the advice says so.
    // A line of its own: the one above keeps the holder's exclusive mark while it lives. The
    // other user is a separate process started afresh (forking this threaded test and going
    // on in the child can deadlock on a lock another thread held), here the command-line
    // program, which reports why its port would not open.
    if (::geteuid() != 0) QSKIP("this test needs to run as root to act as another user");
    for (const mode_t mode : {mode_t{0660}, mode_t{0600}}) {
      sim::ScriptedDevice locked([](const Bytes&) { return std::optional<Bytes>{}; });
      QVERIFY(locked.start());
      QVERIFY(::chmod(locked.portName().c_str(), mode) == 0);
      QProcess other;
      other.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", TAVRIN_CLI_PATH, "find", "--port",
                              QString::fromStdString(locked.portName()), "--no-scan"});
      const test::Run run = test::finish(other, 30000);
      if (run.exitCode == -1 || run.err.contains("setpriv:")) QSKIP("setpriv cannot act as another user here");
      const std::string why = run.err.toStdString();
      QCOMPARE(run.exitCode, 3);  // no port to try
      QVERIFY2(why.find("нет прав доступа") != std::string::npos, why.c_str());
      const std::string group = QFileInfo(QString::fromStdString(locked.portName())).group().toStdString();
      if (mode == 0660) {
        QVERIFY2(why.find("группы " + group + ";") != std::string::npos, why.c_str());
        QVERIFY2(why.find("usermod -aG " + group + " $USER") != std::string::npos, why.c_str());
      } else {
        QVERIFY2(why.find("только администратор") != std::string::npos, why.c_str());
        QVERIFY2(why.find("udev") != std::string::npos && why.find("usermod -aG dialout $USER") != std::string::npos,
                 why.c_str());
        QVERIFY2(why.find("группы " + group) == std::string::npos, why.c_str());
      }
    }
  }

  void scanKeepsCandidatesThatOpenInOrder() {
    sim::ScriptedDevice a([](const Bytes&) { return std::optional<Bytes>{}; });
    sim::ScriptedDevice b([](const Bytes&) { return std::optional<Bytes>{}; });
    QVERIFY(a.start() && b.start());
    PortScanOptions options;
    options.system = false;
    options.candidates = {b.portName(), "/dev/tavrin-no-such-port", a.portName()};
    std::vector<std::string> lines;
    const auto found = serial_ports(options, &lines);
    QCOMPARE(found, (std::vector<std::string>{b.portName(), a.portName()}));
    // A port named on purpose that does not open is told, with the reason.
    QCOMPARE(lines, std::vector<std::string>{"Порт /dev/tavrin-no-such-port не открывается: такого порта нет "
                                             "(адаптер отключён или имя неверно)"});
  }
};

QTEST_GUILESS_MAIN(PortTest)
#include "test_port.moc"
