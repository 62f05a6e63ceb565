// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated bootloader over its pseudo-terminal, driven the way the restore drives it:
// one element written, one reply byte read.
#include <QElapsedTimer>
#include <QTest>

#include "connection/port_by_name.h"
#include "protocol/addressed/frames.h"
#include "protocol/bootloader/image.h"
#include "sim/bootloader_device.h"

using namespace tavrin;
using namespace tavrin::bootloader;
using namespace std::chrono_literals;
using sim::BootloaderDevice;

namespace {
Bytes hex(const QString& text) { return fromHex(text.toStdString()).value(); }

// Every block different, so a block in the wrong place shows.
Bytes testProgram() {
  Bytes p(kProgramSize);
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i * 7 + i / kBlockSize);
  return p;
}
}  // namespace

class BootloaderDeviceTest : public QObject {
  Q_OBJECT

  std::unique_ptr<BootloaderDevice> device;
  std::unique_ptr<PortByName> port;  // the program's own port, whichever line the device is on

  // Writes one request and reads the one-byte reply: empty when none came in time, an empty
  // optional when the line failed.
  std::optional<Bytes> exchange(const Bytes& request) {
    if (!port->write(request)) return std::nullopt;
    return port->read(kReplyLength);
  }

  void sync() {
    const auto reply = exchange({kSync});
    QVERIFY(reply.has_value());
    QCOMPARE(*reply, Bytes{kAck});
  }

  // Sends the image's elements in order until one is not ACKed; returns how many were.
  std::size_t sendImage(const std::vector<Bytes>& image, std::optional<Bytes>* stoppedWith = nullptr) {
    for (std::size_t i = 0; i < image.size(); ++i) {
      const auto reply = exchange(image[i]);
      if (!reply || *reply != Bytes{kAck}) {
        if (stoppedWith) *stoppedWith = reply;
        return i;
      }
    }
    return image.size();
  }

 private slots:
  void init() {
    device = std::make_unique<BootloaderDevice>();
    QVERIFY(device->start());
    port = std::make_unique<PortByName>();
    port->setPortName(device->portName());
    port->setReadTimeout(kElementTimeoutMs);
    std::string error;
    QVERIFY2(port->open(&error), error.c_str());
  }

  void cleanup() {
    port.reset();
    device.reset();
  }

  void wholeImageLandsInFlashAndGoStartsTheSensor() {
    const Bytes program = testProgram();
    const auto image = buildImage(program);
    QVERIFY(image.has_value());

    sync();
    QCOMPARE(sendImage(*image), std::size_t{141});

    // Each element reached the device as a request of its own, in order, after the sync byte.
    std::vector<Bytes> expected{{kSync}};
    expected.insert(expected.end(), image->begin(), image->end());
    QCOMPARE(device->received(), expected);
    QCOMPARE(device->elements(), std::size_t{141});

    QCOMPARE(device->erases(), 1);
    QCOMPARE(device->memory(kProgramStart, kProgramSize), std::optional<Bytes>(program));
    for (const OptionByte& o : kOptionBytes) QCOMPARE(device->memory(o.address, 1), std::optional<Bytes>(Bytes{o.value}));
    // Around the program the flash stays erased.
    QCOMPARE(device->memory(kProgramStart - 1, 1), std::optional<Bytes>(Bytes{BootloaderDevice::kErased}));
    QCOMPARE(device->memory(kProgramEnd, 1), std::optional<Bytes>(Bytes{BootloaderDevice::kErased}));
    const auto writes = device->writes();
    QCOMPARE(writes.size(), kOptionByteCount + kBlockCount);
    QCOMPARE(writes.back().address, kLastBlockAddress);

    // After go: the Addressed sensor answers the probe with its address, and the status poll.
    QCOMPARE(device->mode(), BootloaderDevice::Mode::Application);
    QVERIFY(port->write(addressed::probeFrame()));
    QCOMPARE(port->read(addressed::kProbeReplyLength), std::optional<Bytes>(Bytes{0x01}));
    QVERIFY(port->write(addressed::queryFrame(0x01, addressed::kStatus)));
    const auto status = port->read(addressed::kStatusReplyLength);
    QVERIFY(status.has_value());
    QCOMPARE(status->size(), addressed::kStatusReplyLength);
    QVERIFY(crc8At(*status, status->size() - 1));
    QCOMPARE(device->statusReplies(), 1);
  }

  void syncByteAloneSyncsTheBootloader() {
    port->setReadTimeout(150ms);
    // Before the sync the bootloader answers nothing, not even the probe.
    QCOMPARE(exchange(addressed::probeFrame()), std::optional<Bytes>(Bytes{}));
    sync();
    // Synced already: a second sync byte is refused; commands go on.
    QCOMPARE(exchange({kSync}), std::optional<Bytes>(Bytes{kNack}));
    QCOMPARE(exchange(commandFrame(kWriteMemory)), std::optional<Bytes>(Bytes{kAck}));
    // Power off and on: waiting for the sync byte again.
    device->powerCycle();
    QCOMPARE(exchange(commandFrame(kErase)), std::optional<Bytes>(Bytes{}));
    sync();
    QCOMPARE(device->elements(), std::size_t{0});
  }

  void refusedRequests_data() {
    // Requests in hex with the reply each gets; after a NACK the bootloader expects a command.
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<int>("writes");
    QTest::newRow("command with a wrong complement") << QStringList{"31CF=1F", "31CE=79"} << 0;
    QTest::newRow("unknown command") << QStringList{"11EE=1F", "21DE=79"} << 0;
    QTest::newRow("address with a wrong XOR") << QStringList{"31CE=79", "00008A008B=1F", "31CE=79"} << 0;
    QTest::newRow("address below the option bytes") << QStringList{"31CE=79", "000047FFB8=1F"} << 0;
    QTest::newRow("address between option bytes and flash") << QStringList{"31CE=79", "00004880C8=1F"} << 0;
    QTest::newRow("address past the flash") << QStringList{"31CE=79", "0001000001=1F"} << 0;
    QTest::newRow("data with a wrong XOR") << QStringList{"31CE=79", "000048034B=79", "00A0A1=1F"} << 0;
    QTest::newRow("data running past the option bytes")
        << QStringList{"31CE=79", "0000487F37=79", "01A0A100=1F"} << 0;
    QTest::newRow("data running past the flash") << QStringList{"31CE=79", "0000FFFF00=79", "01A0A100=1F"} << 0;
    QTest::newRow("last byte of the flash") << QStringList{"31CE=79", "0000FFFF00=79", "00A5A5=79"} << 1;
    QTest::newRow("global erase with a wrong check") << QStringList{"43BC=79", "FF01=1F"} << 0;
    QTest::newRow("sector erase with a wrong XOR") << QStringList{"43BC=79", "000203=1F"} << 0;
    QTest::newRow("sector past the flash") << QStringList{"43BC=79", "002020=1F"} << 0;
  }

  void refusedRequests() {
    QFETCH(QStringList, script);
    QFETCH(int, writes);
    sync();
    for (const QString& step : script) {
      const QStringList parts = step.split('=');
      const auto reply = exchange(hex(parts[0]));
      QVERIFY(reply.has_value());
      QCOMPARE(QByteArray::fromStdString(toHex(*reply)), parts[1].toLatin1());
    }
    QCOMPARE(device->writes().size(), static_cast<std::size_t>(writes));
    QCOMPARE(device->erases(), 0);
  }

  void sectorEraseClearsOnlyItsSectors() {
    sync();
    const Bytes block(kBlockSize, 0x5A);
    for (const uint32_t address : {0x8A00u, 0x8C00u}) {  // sectors 2 and 3
      QCOMPARE(exchange(commandFrame(kWriteMemory)), std::optional<Bytes>(Bytes{kAck}));
      QCOMPARE(exchange(addressFrame(address)), std::optional<Bytes>(Bytes{kAck}));
      QCOMPARE(exchange(*dataFrame(block)), std::optional<Bytes>(Bytes{kAck}));
    }
    // "N + (N + 1) sector codes + XOR": one sector, code 2.
    QCOMPARE(exchange(commandFrame(kErase)), std::optional<Bytes>(Bytes{kAck}));
    QCOMPARE(exchange(hex("000202")), std::optional<Bytes>(Bytes{kAck}));
    QCOMPARE(device->memory(0x8A00, kBlockSize), std::optional<Bytes>(Bytes(kBlockSize, BootloaderDevice::kErased)));
    QCOMPARE(device->memory(0x8C00, kBlockSize), std::optional<Bytes>(block));
    QCOMPARE(device->erases(), 1);
  }

  void faultAtElement_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("k");
    QTest::addColumn<QByteArray>("reply");  // hex of the reply to element k; "fail" for a failed line
    QTest::addColumn<int>("writes");        // writes the flash holds afterwards
    QTest::newRow("NACK of the erase command") << int(sim::FaultKind::Nack) << 1 << QByteArray("1F") << 0;
    QTest::newRow("NACK of block 0's data") << int(sim::FaultKind::Nack) << 16 << QByteArray("1F") << 4;
    QTest::newRow("NACK of go") << int(sim::FaultKind::Nack) << 141 << QByteArray("1F") << 46;
    QTest::newRow("silence after block 0's address") << int(sim::FaultKind::Silence) << 15 << QByteArray("") << 4;
    QTest::newRow("late reply to an option byte's address") << int(sim::FaultKind::Delay) << 3 << QByteArray("") << 0;
    QTest::newRow("hang-up at block 1's command") << int(sim::FaultKind::HangUp) << 17 << QByteArray("fail") << 5;
  }

  void faultAtElement() {
    QFETCH(int, kind);
    QFETCH(int, k);
    QFETCH(QByteArray, reply);
    QFETCH(int, writes);
    const auto image = buildImage(testProgram());
    QVERIFY(image.has_value());
    // A late reply comes well after the read has given up on it.
    device->faultAtElement(static_cast<std::size_t>(k), static_cast<sim::FaultKind>(kind), 900ms);
    port->setReadTimeout(300ms);
    sync();
    std::optional<Bytes> stoppedWith;
    QCOMPARE(sendImage(*image, &stoppedWith), static_cast<std::size_t>(k - 1));
    if (reply == "fail") {
      QVERIFY(!stoppedWith.has_value());
    } else {
      QVERIFY(stoppedWith.has_value());
      QCOMPARE(QByteArray::fromStdString(toHex(*stoppedWith)), reply);
    }
    QCOMPARE(device->writes().size(), static_cast<std::size_t>(writes));
    // A refused go leaves the device in its bootloader.
    if (k == 141) QCOMPARE(device->mode(), BootloaderDevice::Mode::Bootloader);
  }

  void eraseAndProgrammingKeepTheReplyWaiting() {
    device->setEraseTime(300ms);
    device->setBlockProgramTime(200ms);
    sync();
    QCOMPARE(exchange(commandFrame(kErase)), std::optional<Bytes>(Bytes{kAck}));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(exchange(globalEraseFrame()), std::optional<Bytes>(Bytes{kAck}));
    QVERIFY(clock.elapsed() >= 290);

    QCOMPARE(exchange(commandFrame(kWriteMemory)), std::optional<Bytes>(Bytes{kAck}));
    QCOMPARE(exchange(addressFrame(kProgramStart)), std::optional<Bytes>(Bytes{kAck}));
    clock.restart();
    QCOMPARE(exchange(*dataFrame(Bytes(kBlockSize, 0x33))), std::optional<Bytes>(Bytes{kAck}));
    QVERIFY(clock.elapsed() >= 190);
  }
};

QTEST_GUILESS_MAIN(BootloaderDeviceTest)
#include "test_bootloader_device.moc"
