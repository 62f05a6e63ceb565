// SPDX-License-Identifier: GPL-3.0-or-later
// The link codec against worked values.
#include <QTest>

#include "protocol/codec.h"

using namespace tavrin;

// Pins the link codec to worked values: CRC-8 and CRC-16, integer and hex conversion, 24-bit
// little-endian fields and rounding. Most tests turn a hex literal into bytes, call one codec
// function and compare the result with a constant. Bytes is made known to Qt's meta-type system so
// that it can be a column type in the data tables.
Q_DECLARE_METATYPE(tavrin::Bytes)

namespace {
// The result is dereferenced unchecked, so pass only valid hex with an even number of digits.
Bytes hex(const char* text) { return *fromHex(text); }
}  // namespace

class CodecTest : public QObject {
  Q_OBJECT

 private slots:
  void crc8_data() {
    QTest::addColumn<Bytes>("data");
    QTest::addColumn<int>("crc");
    // The ASCII digits 1 to 9 are the customary check input; 0xA1 is the published result for the
    // Dallas/Maxim CRC-8.
    QTest::newRow("digits 1-9") << hex("313233343536373839") << 0xA1;
    QTest::newRow("nothing") << Bytes{} << 0x00;
    QTest::newRow("status to 1") << hex("3101F0") << 0xC5;
    QTest::newRow("status to 5") << hex("3105F0") << 0xFE;
    QTest::newRow("version to 1") << hex("3101FC") << 0x66;
    QTest::newRow("probe") << hex("31FF") << 0xDC;
    QTest::newRow("page 2 read") << hex("31FF2302") << 0x3D;
    QTest::newRow("page 0 read") << hex("31FF2300") << 0x81;
  }
  void crc8() {
    QFETCH(Bytes, data);
    QFETCH(int, crc);
    const auto viaGet = GET_CRC8(data, data.size());
    QVERIFY(viaGet.has_value());
    QCOMPARE(*viaGet, Bytes{static_cast<uint8_t>(crc)});
    // The step function gives the same as the whole-frame form.
    uint8_t running = 0;
    // The running value starts at 0 and each result feeds the next step, which is why empty data
    // gives 0x00.
    for (uint8_t b : data) running = CRC8(b, running);
    QCOMPARE(int(running), crc);
  }

  void crc8CoversOnlyCountBytes() {
    const Bytes reply = hex("3101F0C5");
    // The count leaves out the fourth byte, the CRC itself.
    QCOMPARE(*GET_CRC8(reply, 3), Bytes{0xC5});
    QVERIFY(crc8At(reply, 3));
    // A reply too short to hold what its CRC covers has no CRC, rather than a read past it.
    QVERIFY(!GET_CRC8(reply, 5).has_value());
    // Index 4 is one past the end of the four-byte reply.
    QVERIFY(!crc8At(reply, 4));
  }

  void crc16() {
    QCOMPARE(crcb(hex("313233343536373839")), uint16_t(0x29B1));
    QCOMPARE(crcb({0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39}), uint16_t(0x29B1));
    // With no input the initial value 0xFFFF comes back unchanged.
    QCOMPARE(crcb({}), uint16_t(0xFFFF));
    // Only the low 8 bits of a value count.
    QCOMPARE(crcb({0x131}), crcb({0x31}));
  }

  void integers_data() {
    QTest::addColumn<qulonglong>("value");
    QTest::addColumn<Bytes>("bytes");
    // Zero has no significant bytes, so it becomes an empty array, and an empty array reads back
    // as 0.
    QTest::newRow("0") << 0ull << Bytes{};
    QTest::newRow("255") << 255ull << Bytes{0xFF};
    QTest::newRow("256") << 256ull << Bytes{0x01, 0x00};
    QTest::newRow("65535") << 65535ull << Bytes{0xFF, 0xFF};
  }
  void integers() {
    QFETCH(qulonglong, value);
    QFETCH(Bytes, bytes);
    QCOMPARE(int_to_bytes(value), bytes);
    QCOMPARE(qulonglong(bytes_to_int(bytes)), value);
  }

  void hexText() {
    QCOMPARE(QString::fromStdString(toHex(hex("31ff2300"))), QString("31FF2300"));
    QVERIFY(!fromHex("31F").has_value());
    QVERIFY(!fromHex("3G").has_value());
  }

  void littleEndianFields() {
    const Bytes b = hex("40420F");
    // The low byte comes first: 40 42 0F is 0x0F4240 = 1000000.
    QCOMPARE(u24le(b, 0), 1000000u);
    Bytes out(3);
    putU24le(out, 0, 16000000);
    QCOMPARE(out, hex("0024F4"));
  }

  void rounding_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("whole");
    QTest::addColumn<double>("tenth");
    QTest::newRow("half down to even") << 0.5 << 0.0 << 0.5;
    QTest::newRow("half up to even") << 1.5 << 2.0 << 1.5;
    QTest::newRow("negative half") << -2.5 << -2.0 << -2.5;
    // 2.15 is stored just below the half: a decimal rounding gives 2.1.
    QTest::newRow("stored below half") << 2.15 << 2.0 << 2.1;
    QTest::newRow("exact tie in tenths") << 0.25 << 0.0 << 0.2;
    QTest::newRow("409 steps") << 409 * 0.0048840048840049 << 2.0 << 2.0;
    // 409 and 410 steps come to about 1.998 and 2.002, so both show as 2.0.
    QTest::newRow("410 steps") << 410 * 0.0048840048840049 << 2.0 << 2.0;
  }
  void rounding() {
    QFETCH(double, value);
    QFETCH(double, whole);
    QFETCH(double, tenth);
    QCOMPARE(double(roundHalfEven(value)), whole);
    QCOMPARE(roundHalfEven1(value), tenth);
  }
};

QTEST_APPLESS_MAIN(CodecTest)
#include "test_codec.moc"
