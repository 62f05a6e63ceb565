// SPDX-License-Identifier: GPL-3.0-or-later
// Paged sensor frames, records, fields and conversions against worked hex vectors.
#include <QTest>

#include "protocol/paged/pages.h"

using namespace tavrin;
using namespace tavrin::paged;

// Pins the frames, records and conversions of the paged sensors to hex vectors, without a session
// or a driver. Requests are built and compared whole; replies are parsed from good, damaged, short
// and overlong input; and page writes are checked for content, CRC-16 and CRC-8. The cases where a
// page read from the sensor becomes a page write also fix which bytes are carried over and when
// the frame is refused.
Q_DECLARE_METATYPE(tavrin::Bytes)
Q_DECLARE_METATYPE(tavrin::SensorKind)

namespace {
Bytes hex(const char* text) { return *fromHex(text); }

// A data record as a sensor sends it: 3E, address, 06, temperature, level, 2 spare, CRC-8.
Bytes record(uint8_t address, uint8_t temperature, uint16_t level) {
  // The level goes into bytes 4 and 5 before the CRC is added, because withCrc8 covers what is
  // there at the time. The result is 8 + 1 = 9 bytes.
  Bytes r{0x3E, address, 0x06, temperature, 0, 0, 0, 0};
  putU16le(r, 4, level);
  return withCrc8(r);
}
}  // namespace

class PagedCodecTest : public QObject {
  Q_OBJECT

 private slots:
  void fixedRequests_data() {
    QTest::addColumn<Bytes>("frame");
    QTest::addColumn<Bytes>("expected");
    QTest::newRow("page 0") << pageReadFrame(0) << hex("31FF230081");
    QTest::newRow("page 1") << pageReadFrame(1) << hex("31FF2301DF");
    QTest::newRow("page 2") << pageReadFrame(2) << hex("31FF23023D");
    QTest::newRow("page 3") << pageReadFrame(3) << hex("31FF230363");
    QTest::newRow("data read") << dataReadFrame() << hex("31FF0629");
    QTest::newRow("final") << finalFrame() << hex("31FFFFC1");
    // The constant and the builder must agree, so a change to one without the other fails here.
    QTest::newRow("ready-made page 2") << Bytes(kPage2Read.begin(), kPage2Read.end()) << pageReadFrame(2);
  }
  void fixedRequests() {
    QFETCH(Bytes, frame);
    QFETCH(Bytes, expected);
    QCOMPARE(frame, expected);
  }

  void u24Fields() {
    QCOMPARE(u24le(hex("40420F"), 0), uint32_t(1000000));
    Bytes b(3);
    putU24le(b, 0, 16000000);
    QCOMPARE(b, hex("0024F4"));
    // FF FF FF is "no value", not 16777215 counts.
    const uint32_t none = u24le(hex("FFFFFF"), 0);
    QVERIFY(!hasCnt(none));
    // One below the marker, 16777214, is still a real count.
    QVERIFY(hasCnt(none - 1));
  }

  void dataRecord_data() {
    QTest::addColumn<Bytes>("reply");
    QTest::addColumn<bool>("counts");
    // The two level bytes differ, so reading them in the wrong order would give 0x0403 and fail.
    const Bytes good = record(7, 21, 0x0304);
    Bytes badCrc = good;
    // Index 8 is the CRC byte; the data stays correct, so the checksum alone makes this record
    // unusable.
    badCrc[8] ^= 0x01;
    Bytes longer = good;
    longer.push_back(0x00);
    QTest::newRow("good") << good << true;
    QTest::newRow("wrong CRC") << badCrc << false;
    QTest::newRow("8 bytes") << Bytes(good.begin(), good.end() - 1) << false;
    // The first nine bytes form a good record, yet the extra byte rules it out: the length must be
    // exactly 9.
    QTest::newRow("10 bytes") << longer << false;
    QTest::newRow("nothing") << Bytes{} << false;
  }
  void dataRecord() {
    QFETCH(Bytes, reply);
    QFETCH(bool, counts);
    const auto r = parseDataRecord(reply);
    QCOMPARE(r.has_value(), counts);
    if (counts) {
      QCOMPARE(int(r->address), 7);
      QCOMPARE(int(r->temperature), 21);
      QCOMPARE(int(r->level), 0x0304);
    }
  }

  void currentSteps_data() {
    QTest::addColumn<int>("mA");
    QTest::addColumn<int>("steps");
    // Every whole mA the form accepts; 2, 6, 10, 14 and 18 lie just below a half.
    const int table[21] = {0,    205,  409,  614,  819,  1024, 1228, 1433, 1638, 1843, 2047,
                           2252, 2457, 2662, 2866, 3071, 3276, 3481, 3685, 3890, 4095};
    for (int mA = 0; mA <= 20; ++mA) QTest::addRow("%d mA", mA) << mA << table[mA];
  }
  void currentSteps() {
    QFETCH(int, mA);
    QFETCH(int, steps);
    QCOMPARE(int(maToSteps(mA)), steps);
  }

  void stepsAsMa_data() {
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("text");
    QTest::newRow("819") << 819 << "4.0";
    QTest::newRow("4095") << 4095 << "20.0";
    QTest::newRow("3276") << 3276 << "16.0";
    QTest::newRow("409") << 409 << "2.0";
    QTest::newRow("410") << 410 << "2.0";
    QTest::newRow("0") << 0 << "0.0";
    QTest::newRow("1") << 1 << "0.0";
    // Steps above 4095 are not clamped: 65535 * 20 / 4095 is about 320.07, shown as 320.1.
    QTest::newRow("65535") << 65535 << "320.1";
  }
  void stepsAsMa() {
    QFETCH(int, steps);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(stepsToMaText(static_cast<uint16_t>(steps))), text);
  }

  void analogPage3Frame() {
    // Filter "Средняя", empty 1000, full 50000, "Аналоговый" 4-20 mA, 30-2000 Hz, F2's fixed bytes.
    const Bytes content = hex(
        "FF07000014400000" "00E8030050C3000A" "3303FF0FFFFF0000" "1E00D007FFFF"
        "000000000000000000000000000000000000000000000000000000000000" "AAEC");
    QCOMPARE(content.size(), std::size_t(62));
    const Bytes frame = analogSaveFrame(hex("31FF2203"), content);
    QCOMPARE(frame.size(), kPageFrameLength);
    // After 4 header and 62 content bytes come the CRC-16, low byte first, and then the CRC-8: 2E
    // 32 means 0x322E, and AD closes the 69-byte frame.
    QCOMPARE(toHex(ByteView(frame).last(3)), std::string("2E32AD"));
    QVERIFY(crc8At(frame, kPageCrcByte));
  }

  void crc16BelowHundredHexStillTwoBytes() {
    // Vary one content byte until the CRC-16 falls below 0x100.
    Bytes content(62, 0x00);
    int tries = 0;
    // Two content bytes run through 65536 combinations, and about one CRC-16 in 256 is below
    // 0x100. The bound ends the loop in any case, and the check after it tells whether a match was
    // found.
    while (crcb(content) >= 0x100 && tries < 65536) {
      content[0] = static_cast<uint8_t>(tries & 0xFF);
      content[1] = static_cast<uint8_t>(tries >> 8);
      ++tries;
    }
    QVERIFY(crcb(content) < 0x100);
    const Bytes frame = analogSaveFrame(hex("31FF2203"), content);
    QCOMPARE(frame.size(), kPageFrameLength);
    QCOMPARE(int(frame[66]), int(crcb(content)));
    // The high byte is written even when it is zero; dropping it would shorten the frame and move
    // the CRC-8.
    QCOMPARE(int(frame[67]), 0x00);
    QVERIFY(crc8At(frame, kPageCrcByte));
  }

  // Page 0's first page byte names the kind; its CRC is not looked at.
  void kindOfPageZero_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<SensorKind>("kind");
    // Five bytes are enough, since the kind is read from index 4: 0x41 is the letter A, 0x44 the
    // letter D.
    QTest::newRow("A") << "3EFF230041" << SensorKind::PagedAnalog;
    QTest::newRow("D, CRC wrong") << "3EFF2300440000" << SensorKind::PagedDigital;
    QTest::newRow("other byte") << "3EFF230058" << SensorKind::NONE;
    QTest::newRow("lower-case a") << "3EFF230061" << SensorKind::NONE;
    QTest::newRow("too short") << "3EFF2300" << SensorKind::NONE;
    QTest::newRow("empty") << "" << SensorKind::NONE;
  }
  void kindOfPageZero() {
    QFETCH(QString, reply);
    QFETCH(SensorKind, kind);
    QCOMPARE(paged::kindOf(*fromHex(reply.toStdString())), kind);
  }

  void copiedFrames() {
    Bytes page3{0x3E, 0xFF, 0x23, 0x03};
    for (int i = 0; i < 64; ++i) page3.push_back(static_cast<uint8_t>(i * 5));
    page3 = withCrc8(page3);
    // PageCopy keeps the reply's CRC-8; for a 3E FF 23 03 reply it is right for 31 FF 22 02 too.
    const auto copy = pageCopyFrame(page3);
    QVERIFY(copy);
    QCOMPARE(toHex(ByteView(*copy).first(4)), std::string("31FF2202"));
    // The comparison runs to the very end, so the CRC-8 is included: it is carried over, not
    // computed again.
    QVERIFY(std::equal(copy->begin() + 4, copy->end(), page3.begin() + 4));
    QVERIFY(crc8At(*copy, kPageCrcByte));

    Bytes page1 = page3;
    page1[3] = 0x01;
    // The old CRC byte is cut off first, as withCrc8 appends one and the frame would otherwise
    // grow to 70 bytes.
    page1 = withCrc8(Bytes(page1.begin(), page1.end() - 1));
    const auto back = writeBackFrame(page1);
    QVERIFY(back);
    QCOMPARE(toHex(ByteView(*back).first(4)), std::string("31FF2201"));
    // The comparison stops before the last byte, because this header change gives a different
    // CRC-8.
    QVERIFY(std::equal(back->begin() + 4, back->end() - 1, page1.begin() + 4));
    QVERIFY(crc8At(*back, kPageCrcByte));

    // No incomplete page is ever turned into a write.
    QVERIFY(!pageCopyFrame(ByteView(page3).first(68)));
    QVERIFY(!writeBackFrame(ByteView(page1).first(68)));
  }
};

QTEST_GUILESS_MAIN(PagedCodecTest)
#include "test_paged_codec.moc"
