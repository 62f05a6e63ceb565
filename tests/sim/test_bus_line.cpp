// SPDX-License-Identifier: GPL-3.0-or-later
// Several addressed sensors on one simulated line, asked through the program's port: an
// address is answered by its own sensor alone, an address nobody has by nobody, and
// answers from several sensors to one request arrive garbled, never as a good frame.
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include "connection/qt_serial_port.h"
#include "protocol/addressed/frames.h"
#include "protocol/addressed/records.h"
#include "sim/bus_line.h"

using namespace tavrin;
using namespace tavrin::addressed;
using namespace std::chrono_literals;

namespace {
// Requests go through a Port to simulated sensors sharing one line, and the tests judge the bytes
// that come back. answersByAddress_data() lists the sensors, the request and a Heard value, which
// answersByAddress() uses to choose its checks; there each level is derived from the firmware
// version, so either number identifies the sender. Another test changes an address and follows the
// sensor to it. The remaining tests start the simulator as a separate process and check its
// replies, or its exit code and error text when the arguments are wrong.
enum Heard { FromSensor, Nothing, OneByte, Garbled };

// The test table holds requests as QByteArray, a type QtTest can store and print; bytes() turns
// them back before they are sent.
QByteArray qbytes(const Bytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())); }
Bytes bytes(const QByteArray& q) { return Bytes(q.begin(), q.end()); }

// Each sensor's level is ten times its firmware version: a status reply shows who sent it.
uint16_t levelOf(int firmware) { return static_cast<uint16_t>(firmware * 10); }

// Owns the port for one test and keeps its read timeout at 1000 ms between requests. A failed
// write, a failed read and silence all come out of ask() as empty Bytes, so a test that expects
// silence cannot tell them apart.
struct Port {
  QtSerialPort ser;
  explicit Port(const std::string& name) {
    ser.setPortName(name);
    ser.setReadTimeout(1000ms);
  }
  // Writes a request and reads `n` bytes; then waits a little longer, so that anything
  // beyond them (a second answer) shows as well.
  Bytes ask(const Bytes& request, std::size_t n) {
    if (!ser.write(request)) return {};
    Bytes got = ser.read(n).value_or(Bytes{});
    ser.setReadTimeout(300ms);
    // One extra byte is enough: it makes the result longer than n, and the caller's size check
    // fails.
    const Bytes more = ser.read(1).value_or(Bytes{});
    // Put back for the next request, whose first bytes may take longer than 300 ms.
    ser.setReadTimeout(1000ms);
    got.insert(got.end(), more.begin(), more.end());
    return got;
  }
};
}  // namespace

class BusLineTest : public QObject {
  Q_OBJECT

 private slots:
  void answersByAddress_data() {
    QTest::addColumn<QList<int>>("addresses");
    QTest::addColumn<QList<int>>("firmware");  // one per sensor
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("heard");
    QTest::addColumn<int>("value");   // FromSensor: which sensor; OneByte: the byte
    QTest::addColumn<int>("length");  // bytes the reply should have

    const QList<int> three{3, 17, 200};
    const QList<int> threeFw{195, 190, 180};
    // Firmware 180 sends a status reply one byte shorter than firmware 195, so the expected length
    // depends on which sensor is asked.
    const int statusShort = int(kStatusReplyLength) - 1;  // firmware before the long record
    auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };
    // The value column is an index into both lists, not an address: 0 means address 3 with
    // firmware 195.
    row("version to the first") << three << threeFw << qbytes(queryFrame(3, kVersion)) << int(FromSensor) << 0
                                << int(kVersionReplyLength);
    row("version to the second") << three << threeFw << qbytes(queryFrame(17, kVersion)) << int(FromSensor) << 1
                                 << int(kVersionReplyLength);
    row("version to the last") << three << threeFw << qbytes(queryFrame(200, kVersion)) << int(FromSensor) << 2
                               << int(kVersionReplyLength);
    row("status to the first") << three << threeFw << qbytes(queryFrame(3, kStatus)) << int(FromSensor) << 0
                               << int(kStatusReplyLength);
    row("status to the last, short record") << three << threeFw << qbytes(queryFrame(200, kStatus))
                                            << int(FromSensor) << 2 << statusShort;
    row("version to an absent address") << three << threeFw << qbytes(queryFrame(4, kVersion)) << int(Nothing) << 0
                                        << 0;
    row("probe, one sensor") << QList<int>{17} << QList<int>{195} << qbytes(probeFrame()) << int(OneByte) << 17
                             << 1;
    // The one-byte answers overlap and combine by OR: 3 | 17 | 200 is 219, which is the address of
    // none of the three.
    row("probe, three sensors") << three << threeFw << qbytes(probeFrame()) << int(OneByte) << (3 | 17 | 200) << 1;
    // Alike sensors send alike bytes: only spoiling the combination keeps it from passing.
    row("status to two alike at one address") << QList<int>{5, 5} << QList<int>{195, 195}
                                              << qbytes(queryFrame(5, kStatus)) << int(Garbled) << 0
                                              << int(kStatusReplyLength);
    // The garbled answer is as long as the longer of the two records.
    row("status to a short and a long record at one address")
        << QList<int>{5, 5} << QList<int>{180, 195} << qbytes(queryFrame(5, kStatus)) << int(Garbled) << 0
        << int(kStatusReplyLength);
    row("version to two at one address") << QList<int>{5, 5} << QList<int>{195, 190}
                                         << qbytes(queryFrame(5, kVersion)) << int(Garbled) << 0
                                         << int(kVersionReplyLength);
  }
  void answersByAddress() {
    QFETCH(QList<int>, addresses);
    QFETCH(QList<int>, firmware);
    QFETCH(QByteArray, request);
    QFETCH(int, heard);
    QFETCH(int, value);
    QFETCH(int, length);

    sim::BusLine line;
    for (qsizetype i = 0; i < addresses.size(); ++i)
      line.add(static_cast<uint8_t>(addresses[i]), static_cast<uint8_t>(firmware[i]), levelOf(firmware[i]));
    QVERIFY(line.start());
    Port port(line.portName());
    QVERIFY(port.ser.open(nullptr));

    const Bytes req = bytes(request);
    // Asks for at least one byte even when silence is expected, so that an unwanted answer is
    // caught; true silence costs both timeouts.
    const Bytes reply = port.ask(req, std::max(length, 1));
    // Must come before the switch, which indexes into the reply.
    QCOMPARE(reply.size(), std::size_t(length));
    switch (heard) {
      case Nothing: break;
      case OneByte: QCOMPARE(reply[0], uint8_t(value)); break;
      case FromSensor: {
        QCOMPARE(reply[0], kReplyLead);
        QCOMPARE(reply[1], uint8_t(addresses[value]));
        QCOMPARE(reply[2], req[2]);
        QVERIFY(crc8At(reply, reply.size() - 1));
        if (req[2] == kVersion) QCOMPARE(reply[kVersionFirmwareByte], uint8_t(firmware[value]));
        // Firmware 195 must report level 1950, and firmware 180 level 1800.
        if (req[2] == kStatus) QCOMPARE(u16le(reply, kLevelByte), levelOf(firmware[value]));
        break;
      }
      // The scan starts at index 3, after the lead, address and command bytes. It runs to the last
      // byte, so for a short and a long record together it tries the place where each would end.
      case Garbled:
        // Wherever the program could take the frame to end, its CRC-8 fails.
        for (std::size_t end = 3; end < reply.size(); ++end)
          QVERIFY2(!crc8At(reply, end), qPrintable(QString::number(end)));
        break;
    }
  }

  void aSensorGivenANewAddressMoves() {
    sim::BusLine line;
    // The reference is compared by address after the second add(), so the line must keep its
    // sensors where they are in memory.
    sim::AddressedSensor& first = line.add(3, 195, 1000);
    line.add(17, 180, 2000);
    QVERIFY(line.start());
    Port port(line.portName());
    QVERIFY(port.ser.open(nullptr));

    // The address change gets no reply. Waiting out both timeouts also gives the sensor over a
    // second to move before sensorAt() looks.
    QCOMPARE(port.ask(writeFrame(3, kAddressChange, Bytes{4}), 1), Bytes{});
    QCOMPARE(line.sensorAt(4), &first);
    // The old address must now be silent, which shows that the sensor moved and does not answer at
    // both.
    QCOMPARE(port.ask(queryFrame(3, kVersion), 1), Bytes{});
    const Bytes reply = port.ask(queryFrame(4, kVersion), kVersionReplyLength);
    QCOMPARE(reply.size(), kVersionReplyLength);
    QCOMPARE(reply[1], uint8_t(4));
    // Firmware 195 identifies the first sensor; the one at address 17 has 180.
    QCOMPARE(reply[kVersionFirmwareByte], uint8_t(195));
  }

  // tavrin-sim hands each sensor its own firmware and level, in the order of --sensors.
  void toolSetsEachSensor() {
    QProcess sim;
    sim.start(TAVRIN_SIM_PATH, {"bus", "--sensors", "3,17", "--firmware", "195,180", "--level", "1000,2000",
                                "--still"});
    QVERIFY(sim.waitForStarted());
    QVERIFY(sim.waitForReadyRead(10000));
    // The first line the tool prints is the name of its port, so nothing can be opened before it
    // arrives.
    const std::string name = sim.readLine().trimmed().toStdString();
    QVERIFY2(QFileInfo::exists(QString::fromStdString(name)), name.c_str());
    {
      // The port lives only in this block and is gone before the tool is told to stop.
      Port port(name);
      QVERIFY(port.ser.open(nullptr));
      const Bytes version = port.ask(queryFrame(17, kVersion), kVersionReplyLength);
      QCOMPARE(version.size(), kVersionReplyLength);
      QCOMPARE(version[kVersionFirmwareByte], uint8_t(180));
      // Address 3 is first in the list, so it has firmware 195 and sends the full-length status
      // record.
      const Bytes status = port.ask(queryFrame(3, kStatus), kStatusReplyLength);
      QCOMPARE(status.size(), kStatusReplyLength);
      QCOMPARE(u16le(status, kLevelByte), uint16_t(1000));
    }
    sim.terminate();
    QVERIFY(sim.waitForFinished(20000));
    // On Unix terminate() sends SIGTERM, so exit code 0 expects the tool to catch it and end
    // normally.
    QCOMPARE(sim.exitCode(), 0);
  }

  void toolRefusesAWrongList_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty address") << QStringList{"bus", "--sensors", "3,,17"} << "--sensors needs";
    QTest::newRow("address 0") << QStringList{"bus", "--sensors", "0,17"} << "--sensors needs";
    QTest::newRow("firmware count") << QStringList{"bus", "--sensors", "3,17,200", "--firmware", "195,180"}
                                    << "--firmware lists 2 versions for 3 sensors";
    // No --sensors here: the message counts the three sensors a bus has by default.
    QTest::newRow("level count") << QStringList{"bus", "--level", "1,2"} << "--level lists 2 levels for 3 sensors";
    // Three levels match the three sensors, so only the range is wrong: 70000 does not fit the
    // 16-bit level, whose maximum is 65535.
    QTest::newRow("level range") << QStringList{"bus", "--level", "1,70000,3"} << "--level needs";
    QTest::newRow("single sensor") << QStringList{"addressed", "--sensors", "3,17"} << "for the bus kind";
    QTest::newRow("bus address") << QStringList{"bus", "--address", "3"} << "a bus takes --sensors";
  }
  void toolRefusesAWrongList() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QProcess sim;
    sim.start(TAVRIN_SIM_PATH, args);
    // The tool has to end by itself. If it accepted the arguments and went on serving the line,
    // this wait would time out and fail the test.
    QVERIFY(sim.waitForFinished(10000));
    QCOMPARE(sim.exitCode(), 2);
    const QString err = QString::fromUtf8(sim.readAllStandardError());
    QVERIFY2(err.contains(message), qPrintable(err));
  }
};

// Needs an event loop for processes and ports but no display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(BusLineTest)
#include "test_bus_line.moc"
