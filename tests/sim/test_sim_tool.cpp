// SPDX-License-Identifier: GPL-3.0-or-later
// tavrin-sim as a process: port path on the first line, the options reach the sensor, it
// stays up with its input closed and ends with status 0 on SIGINT or SIGTERM.
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <csignal>

#include "connection/qt_serial_port.h"
#include "protocol/addressed/frames.h"

using namespace tavrin;

// Judges the simulator program from outside: by its standard streams, its exit status and the
// bytes on the port it names. One data-driven test opens that port, exchanges frames and then ends
// the process by a signal; the other passes bad arguments and expects the program to quit by
// itself. Each row starts its own process, so no state passes between rows.
class SimToolTest : public QObject {
  Q_OBJECT

 private slots:
  void servesUntilASignal_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
  }
  void servesUntilASignal() {
    QFETCH(int, signal);
    QProcess sim;
    sim.start(TAVRIN_SIM_PATH, {"addressed", "--address", "7", "--still", "--level", "1234"});
    QVERIFY(sim.waitForStarted());
    sim.closeWriteChannel();  // end of input must not stop it
    QVERIFY(sim.waitForReadyRead(10000));
    const std::string port = sim.readLine().trimmed().toStdString();
    QVERIFY2(QFileInfo::exists(QString::fromStdString(port)), port.c_str());

    QtSerialPort ser;
    ser.setPortName(port);
    ser.setReadTimeout(std::chrono::milliseconds(1000));
    QVERIFY(ser.open(nullptr));
    QVERIFY(ser.write(addressed::probeFrame()));
    // One byte is asked for and it must be the address itself, so the 7 of the command line comes
    // back as 0x07.
    QCOMPARE(ser.read(1), std::optional<Bytes>(Bytes{0x07}));
    QVERIFY(ser.write(addressed::queryFrame(7, addressed::kStatus)));
    const auto record = ser.read(addressed::kStatusReplyLength);
    QVERIFY(record && record->size() == addressed::kStatusReplyLength);
    // The level is read low byte first: 1234 is 0x04D2, so it arrives as D2 04.
    QCOMPARE(u16le(*record, 4), uint16_t(1234));
    ser.close();

    // A failed wait is the wanted result here: the process must still be running after the port
    // was closed.
    QVERIFY(!sim.waitForFinished(300));
    ::kill(static_cast<pid_t>(sim.processId()), signal);
    QVERIFY(sim.waitForFinished(20000));
    // A process killed by an unhandled signal would give CrashExit, so this shows that the program
    // ended itself.
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.exitCode(), 0);
  }

  void refusesWhatItCannotDo_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("kind") << QStringList{"rotary"} << "unknown sensor kind";
    QTest::newRow("address") << QStringList{"--address", "0"} << "--address needs";
    QTest::newRow("fault") << QStringList{"--fault", "silence,cut:x"} << "unknown fault";
    QTest::newRow("paged address") << QStringList{"digital", "--address", "3"} << "for addressed sensors";
  }
  void refusesWhatItCannotDo() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QProcess sim;
    sim.start(TAVRIN_SIM_PATH, args);
    QVERIFY(sim.waitForFinished(10000));
    QCOMPARE(sim.exitCode(), 2);
    QVERIFY(QString::fromUtf8(sim.readAllStandardError()).contains(message));
  }
};

QTEST_GUILESS_MAIN(SimToolTest)
#include "test_sim_tool.moc"
