// SPDX-License-Identifier: GPL-3.0-or-later
// The Addressed driver against a scripted session: what it sends, what it makes of each
// reply, and which form values, readouts, banners and console lines follow.
#include <QTest>
#include <algorithm>

#include "protocol/addressed/addressed_driver.h"
#include "protocol/addressed/frames.h"
#include "protocol/addressed/records.h"
#include "protocol/addressed/settings.h"
#include "support/fake_session.h"

using namespace tavrin;
using B = tavrin::Banner;

// Lets QTest::addColumn and QFETCH carry a Banner. Qt Test keeps its table cells by metatype, so
// settingsEcho_data would not compile without this line. The macro specialises a Qt template and
// therefore has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(tavrin::Banner)

namespace {

// A status record with its fields at the positions the sensor uses; `crcAt` 23 gives the
// older 24-byte record, 24 the 25-byte one.
struct Rec {
  // The defaults describe a healthy record from address 1: flags 0x80 mean force output with range
  // 4095, and mode 0x0F means thermal compensation on with the strongest filter. Tests change only
  // the field they are about, and crcPosition recognises an applied record by the default count
  // 123456.
  uint8_t adr = 0x01;
  uint8_t temperature = 23;
  uint16_t level = 2048;
  uint32_t cnt = 123456;
  uint32_t empty = 20000;
  uint32_t full = 400000;
  uint8_t flags = 0x80;
  uint8_t mode = 0x0F;

  // Builds crcAt data bytes and lets withCrc8 append the checksum, so the CRC lands exactly at
  // index crcAt and the record is crcAt + 1 bytes long. crcAt must be at least 23, because mode is
  // written at index 22. With 24, byte 23 stays zero and is covered by the CRC.
  Bytes bytes(std::size_t crcAt = 24) const {
    Bytes r(crcAt, 0x00);
    r[0] = 0x3E;
    r[1] = adr;
    r[2] = 0xF0;
    r[3] = temperature;
    putU16le(r, 4, level);
    putU24le(r, 6, cnt);
    // The bytes between the fields get non-zero values, so a read that runs one byte too far shows
    // up. The count 123456 is 0x01E240; read as four little-endian bytes it would come out as
    // 0x1101E240.
    r[9] = 0x11;
    putU24le(r, 10, empty);
    r[13] = 0x22;
    putU24le(r, 14, full);
    r[17] = r[18] = r[19] = 0x33;
    r[20] = flags;
    r[21] = 0x44;
    r[22] = mode;
    return withCrc8(std::move(r));
  }
};

// For valid literals only: the result of fromHex is dereferenced without a test.
Bytes hex(const char* text) { return *fromHex(text); }

// "0x31 + address + command + guard + args + CRC-8", built here independently of the driver.
Bytes guarded(uint8_t adr, uint8_t command, Bytes args) {
  // The write guard sits between the command and its arguments. A command without arguments, such
  // as 0xF5, thus makes seven bytes: header, address, command, three guard bytes and the CRC over
  // the six before it.
  Bytes f{0x31, adr, command, addressed::kWriteGuard[0], addressed::kWriteGuard[1], addressed::kWriteGuard[2]};
  for (uint8_t a : args) f.push_back(a);
  f.push_back(crc8Of(f));
  return f;
}

// The sensor's answer to a settings write, six bytes: flags at index 3, mode at 4 and the CRC at
// 5. settingsEcho_data relies on these positions when it damages or shortens the reply.
Bytes echo(uint8_t adr, uint8_t flags, uint8_t mode) { return withCrc8({0x3E, adr, 0xF2, flags, mode}); }

// Data rows carry frames as QByteArray, which Qt already has a metatype for; bv turns them back
// into Bytes. The round trip keeps values above 0x7F, since the conversion from char to uint8_t is
// modulo 256.
QByteArray qb(const Bytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<int>(b.size())); }
Bytes bv(const QByteArray& a) { return Bytes(a.begin(), a.end()); }

// The session has to be declared before the driver: members are initialised in declaration order
// and the driver is built from the session. A test that sets nothing up starts connected at
// address 1, with a form not yet filled from a record.
struct Fixture {
  test::FakeSession s;
  addressed::AddressedDriver d{s};
};

}  // namespace

// Needed by the calibration tables, whose rows list a whole sequence of banners. Like the
// declaration for Banner itself, it must be at global scope and come before the first addColumn of
// this type.
Q_DECLARE_METATYPE(std::vector<tavrin::Banner>)

class AddressedDriverTest : public QObject {
  Q_OBJECT

 private slots:
  // The version reply: only the CRC is tested; a rejected reply long enough to hold bytes 7
  // and 9 names them beside the CRC it should have had.
  void parseVersion_data() {
    // Qt Test calls a slot with the suffix _data first and then runs the slot of the same name
    // once per row. The other tables here work the same way.
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("firmware");   // -1: rejected
    QTest::addColumn<QString>("rejection");  // byte 7, byte 9, computed CRC; empty: no line
    // Byte 7 is 0xC3, which is 195, and byte 9 holds the CRC 0x9A. The next variant with 0x9B is
    // rejected as "195 155 154": firmware byte, CRC received, CRC computed.
    QTest::newRow("195") << "3E01FC00000000C3009A" << 195 << "";
    QTest::newRow("5, any header") << "3E05FC0102030405C83B" << 5 << "";
    QTest::newRow("wrong CRC") << "3E01FC00000000C3009B" << -1 << "195 155 154";
    QTest::newRow("longer, wrong CRC") << "3E01FC00000000C3009B77" << -1 << "195 155 154";
    // The CRC is looked for at byte 9 and not at the end of the reply, so the extra 0x77 changes
    // nothing.
    QTest::newRow("longer, right CRC") << "3E01FC00000000C3009A77" << 195 << "";
    // With nine bytes there is no byte 9 to compare, so the reply is rejected without naming any
    // values.
    QTest::newRow("9 bytes") << "3E01FC00000000C300" << -1 << "";
    QTest::newRow("empty") << "" << -1 << "";
  }
  void parseVersion() {
    QFETCH(QString, reply);
    QFETCH(int, firmware);
    QFETCH(QString, rejection);
    // The row "empty" counts on fromHex turning empty text into zero bytes and not into a failure.
    const auto v = addressed::parseVersion(*fromHex(reply.toStdString()));
    QCOMPARE(v.firmware.has_value(), firmware >= 0);
    // QCOMPARE wants both sides of one type, hence the cast. The firmware is read only when
    // present, and the comparison above has already ended the test if its presence was not as
    // expected.
    if (firmware >= 0) QCOMPARE(int(*v.firmware), firmware);
    QCOMPARE(v.rejection.has_value(), !rejection.isEmpty());
    if (v.rejection)
      QCOMPARE(QString("%1 %2 %3").arg(v.rejection->firmwareByte).arg(v.rejection->crcByte).arg(v.rejection->computedCrc),
               rejection);
  }

  // ---- form fill ----------------------------------------------------------------------

  void fillsFlags_data() {
    // The before and after strings hold one digit per tick, in the order varD, varG, varFrequency.
    // Rows 00, 80, 10 and 04 start from the opposite of every expected tick, so a field that the
    // fill leaves out is noticed.
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("before");  // varD, varG, varFrequency
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("unit");  // how the reading is decoded: the sensor's output
    QTest::addColumn<int>("range");
    // In these rows 0x80 ticks varD and selects range 1, 0x10 ticks varG and 0x04 ticks
    // varFrequency. Generation and frequency together, as in 0x14, are no known combination.
    QTest::newRow("00") << 0x00 << "111" << "000" << "N:" << "N" << 0;
    QTest::newRow("80") << 0x80 << "011" << "100" << "N:" << "N" << 1;
    QTest::newRow("10") << 0x10 << "101" << "010" << "N:" << "N" << 0;
    QTest::newRow("90 range 4095 and generation") << 0x90 << "000" << "110" << "N:" << "N" << 1;
    QTest::newRow("04") << 0x04 << "110" << "001" << "Hz:" << "Hz" << 0;
    QTest::newRow("84") << 0x84 << "000" << "101" << "Hz:" << "Hz" << 1;
    // Flags outside the table tell nothing: the form keeps what it showed, and the reading
    // is decoded as the sensor was last known to be (nothing known yet: N, 1..4095).
    QTest::newRow("14 leaves the form as it was") << 0x14 << "100" << "100" << "N:" << "N" << 1;
    // Here the form and the reading part ways: the caption follows the tick left in the form, Hz,
    // while the level is decoded as N with range 1 because this sensor has not yet reported a
    // usable output.
    QTest::newRow("14 keeps frequency already set") << 0x14 << "011" << "011" << "Hz:" << "N" << 1;
    QTest::newRow("FF leaves the form as it was") << 0xFF << "010" << "010" << "N:" << "N" << 1;
  }
  void fillsFlags() {
    QFETCH(int, flags);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, caption);
    QFETCH(QString, unit);
    QFETCH(int, range);
    Fixture f;
    const Field fields[] = {Field::varD, Field::varG, Field::varFrequency};
    for (int i = 0; i < 3; ++i) f.s.fields[fields[i]] = std::string(1, before[i].toLatin1());
    Rec r;
    r.flags = static_cast<uint8_t>(flags);
    r.level = 2048;
    f.s.replies = {r.bytes()};
    // The poll that refills the form reads the level with the output and range it reports.
    const PollResult poll = f.s.endedBy(f.d.status());
    for (int i = 0; i < 3; ++i) QCOMPARE(f.s.fields[fields[i]], std::string(1, after[i].toLatin1()));
    QCOMPARE(QString::fromStdString(f.s.fields[Field::textlevel]), caption);
    // Checked against the caption and not against the unit column, since textN belongs to the
    // form. In the row that keeps a ticked frequency it says Hz although the reading is in N.
    QCOMPARE(f.s.fields[Field::textN], caption == "Hz:" ? std::string("Hz") : std::string("N"));
    const bool frequency = unit == "Hz";
    QVERIFY(poll.reading);
    // Frequency output shows the level 300 higher: a raw 2048 becomes 2348.
    const long long level = frequency ? 2348 : 2048;
    QCOMPARE(poll.reading->level, std::optional<long long>(level));
    QCOMPARE(poll.reading->unit, frequency ? std::string("Hz") : std::string("N"));
    // Both sides come from the same barPercent, so exact equality of doubles is fine. What is
    // tested is which level, output and range reach that function, not the formula in it.
    QCOMPARE(poll.reading->percent, std::optional<double>(addressed::barPercent(double(level), frequency, range)));
  }

  // The output and range a reading is decoded with are the sensor's: a refill whose flags
  // tell nothing keeps what an earlier one reported, and the form plays no part.
  void decodesWithWhatTheSensorLastReported() {
    Fixture f;
    Rec r;
    r.level = 1000;
    r.flags = 0x04;  // frequency output, range 1..1023
    // The first poll teaches the driver the sensor's output and range; the second one below has to
    // rely on them.
    f.s.replies = {r.bytes()};
    f.s.endedBy(f.d.status());
    r.flags = 0x14;  // outside the table
    f.s.replies = {r.bytes()};
    // Asks for another refill; without it the second poll would not look at the form values at
    // all. The fields are then set to N and 4095, the opposite of what the sensor reported, so
    // decoding from the form would give a different result.
    f.s.connection.setFormFilled(false);
    f.s.fields[Field::varFrequency] = "0";
    f.s.fields[Field::varD] = "1";
    const PollResult poll = f.s.endedBy(f.d.status());
    // The refill still carries settings although its flags told nothing. The level is then 1000 +
    // 300 = 1300 in Hz, with the bar on range 0.
    QVERIFY(poll.reading && poll.reading->settings);
    QCOMPARE(poll.reading->level, std::optional<long long>(1300));
    QCOMPARE(poll.reading->unit, std::string("Hz"));
    QCOMPARE(poll.reading->percent, std::optional<double>(addressed::barPercent(1300, true, 0)));
  }

  void fillsMode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("thermalBefore");
    QTest::addColumn<QString>("filterBefore");
    QTest::addColumn<QString>("thermal");
    QTest::addColumn<QString>("filter");
    // The two halves of the mode byte are read apart. The upper one is 0 for thermal compensation
    // on and 8 for off; the lower one is 0, 5, A or F for no, weakest, medium or strongest filter.
    // So 0x0A ticks varT and selects the medium filter.
    QTest::newRow("0A") << 0x0A << "0" << "Отключена" << "1" << "Средняя";
    QTest::newRow("8F") << 0x8F << "1" << "Отключена" << "0" << "Максимальная";
    QTest::newRow("00") << 0x00 << "0" << "Максимальная" << "1" << "Отключена";
    QTest::newRow("85") << 0x85 << "1" << "Максимальная" << "0" << "Минимальная";
    // An upper half of 1 is neither on nor off. Two rows, one from each starting state, are needed
    // to tell a kept value from one that is set to a constant.
    QTest::newRow("1F keeps thermal") << 0x1F << "0" << "Средняя" << "0" << "Максимальная";
    QTest::newRow("1F keeps thermal on") << 0x1F << "1" << "Средняя" << "1" << "Максимальная";
    // Only the unknown half is skipped: the 8 still switches compensation off while the 7 leaves
    // the filter alone.
    QTest::newRow("87 keeps the filter") << 0x87 << "1" << "Средняя" << "0" << "Средняя";
    QTest::newRow("33 keeps both") << 0x33 << "1" << "Минимальная" << "1" << "Минимальная";
  }
  void fillsMode() {
    QFETCH(int, mode);
    QFETCH(QString, thermalBefore);
    QFETCH(QString, filterBefore);
    QFETCH(QString, thermal);
    QFETCH(QString, filter);
    Fixture f;
    f.s.fields[Field::varT] = thermalBefore.toStdString();
    f.s.fields[Field::varS] = filterBefore.toStdString();
    Rec r;
    r.mode = static_cast<uint8_t>(mode);
    // Goes straight from a record to the form without a poll: establishParameter works out the
    // values and fill puts them into the fields.
    f.s.fill(f.d.establishParameter(r.bytes()));
    QCOMPARE(QString::fromStdString(f.s.fields[Field::varT]), thermal);
    QCOMPARE(QString::fromStdString(f.s.fields[Field::varS]), filter);
  }

  void fillsAddressFromTheProgramAndCalibrationFromTheRecord() {
    Fixture f;
    // The connection says 7 and the record 9, so the expected valueIP of 7 shows which of them is
    // used.
    f.s.connection.setMessageAdr(Bytes{0x07});
    Rec r;
    r.adr = 0x09;  // the record's own address byte is not what the form shows
    r.full = 0x0A1B2C;
    // Written as 02 01 00 from byte 10 on and expected back as 258. Read in the opposite byte
    // order it would be 131328.
    r.empty = 0x000102;
    f.s.fill(f.d.establishParameter(r.bytes()));
    QCOMPARE(f.s.fields[Field::valueIP], std::string("7"));
    QCOMPARE(f.s.fields[Field::valueF], std::to_string(0x0A1B2C));
    QCOMPARE(f.s.fields[Field::valueE], std::string("258"));
    // Filling the form only interprets a record that is already there; it must not cause traffic
    // of its own.
    QVERIFY(f.s.sent.empty());
  }

  // ---- status poll --------------------------------------------------------------------

  void pollShowsTheRecordAndFillsTheFormOnce() {
    Fixture f;
    Rec r;
    r.level = 1000;
    r.cnt = 0x0A0B0C;
    r.temperature = 31;
    r.flags = 0x84;  // frequency output: the level is shown 300 higher
    // One record for each of the two polls in this test. Replies are used up in order, so the
    // second poll sees the same values as the first.
    f.s.replies = {r.bytes(), r.bytes()};
    f.s.endedBy(f.d.status());
    // The status request is header 0x31, address 1, command 0xF0 and the CRC 0xC5, with no guard
    // bytes.
    QCOMPARE(f.s.sent, std::vector<Bytes>{hex("3101F0C5")});
    QVERIFY(f.s.connection.formFilled());
    QCOMPARE(f.s.fields[Field::varFrequency], std::string("1"));
    QCOMPARE(f.s.fields[Field::LabelTemp], std::string("31"));
    QCOMPARE(f.s.fields[Field::Labellevel], std::string("1300"));
    QCOMPARE(f.s.fields[Field::LabelCNT], std::to_string(0x0A0B0C));
    QCOMPARE(f.s.connection.level(), std::optional<long long>(1300));
    // Flags 0x84 combine frequency with range 1, and the bar is computed from the shifted level
    // 1300, not from the raw 1000.
    QCOMPARE(f.s.bars, std::vector<double>{addressed::barPercent(1300, true, 1)});
    QCOMPARE(f.s.stabilised, std::vector<uint32_t>{0x0A0B0C});
    const std::vector<std::string> expected = {"status answer = " + toHex(r.bytes()), " t = 31гр",
                                               "Текущий уровень = 1300 N", "CNT = " + std::to_string(0x0A0B0C)};
    QCOMPARE(f.s.lines, expected);
    // A reply of the full 25 bytes costs no waiting; crcPosition covers the shorter ones.
    QVERIFY(f.s.pauses.empty());

    // Between refills the form keeps what the user typed; the reading is still decoded with
    // the output the sensor reported, whatever the form shows.
    f.s.fields[Field::varFrequency] = "0";
    f.s.fields[Field::valueF] = "typed";
    f.s.endedBy(f.d.status());
    // The form counts as filled after the first poll, so the calibration value in the second
    // record must not overwrite what is being typed.
    QCOMPARE(f.s.fields[Field::valueF], std::string("typed"));
    QCOMPARE(f.s.fields[Field::Labellevel], std::string("1300"));
    QCOMPARE(f.s.nondataCalls, 0);
  }

  void crcPosition_data() {
    QTest::addColumn<int>("firmware");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("outcome");  // applied, mismatch, dropped
    QTest::addColumn<QString>("line");
    const Bytes shortRec = Rec{}.bytes(23);
    const Bytes longRec = Rec{}.bytes(24);
    // The right CRC at byte 23 followed by a stray 0x99 makes 25 bytes that firmware 194 accepts
    // and firmware 195 must reject. This separates choosing the position by firmware from choosing
    // it by length.
    Bytes longRecCrcIn23 = shortRec;
    longRecCrcIn23.push_back(0x99);
    Bytes badShort = shortRec;
    // Flipping every bit guarantees that the byte differs from the right CRC, whatever the record
    // holds.
    badShort[23] ^= 0xFF;
    Bytes badLong = longRec;
    badLong[24] ^= 0xFF;
    const QString status = "Не корректна контрольная сумма!Status";
    const QString status2 = "Не корректна контрольная сумма!Status №2";
    QTest::newRow("194 record of 24 costs a pause") << 194 << qb(shortRec) << "applied" << "Len answer = 24";
    QTest::newRow("194 takes byte 23 of 25") << 194 << qb(longRecCrcIn23) << "applied" << "";
    QTest::newRow("195 takes byte 24") << 195 << qb(longRec) << "applied" << "";
    QTest::newRow("194 wrong CRC") << 194 << qb(badShort) << "mismatch" << status;
    QTest::newRow("195 wrong CRC") << 195 << qb(badLong) << "mismatch" << status2;
    QTest::newRow("195 reads byte 24, not 23") << 195 << qb(longRecCrcIn23) << "mismatch" << status2;
    // Length has two limits. For 195 the CRC covers 24 bytes: with exactly 24 there is data but no
    // CRC, which counts as a mismatch, and with 23 the poll is dropped. For 194 the same happens
    // one byte earlier, at 23 and 22.
    QTest::newRow("195 without its CRC byte") << 195 << qb(shortRec) << "mismatch" << status2;
    QTest::newRow("194 without its CRC byte") << 194 << qb(Bytes(shortRec.begin(), shortRec.begin() + 23))
                                               << "mismatch" << status;
    QTest::newRow("195 too short for what its CRC covers")
        << 195 << qb(Bytes(longRec.begin(), longRec.begin() + 23)) << "dropped" << "";
    QTest::newRow("194 too short for what its CRC covers")
        << 194 << qb(Bytes(shortRec.begin(), shortRec.begin() + 22)) << "dropped" << "";
  }
  void crcPosition() {
    QFETCH(int, firmware);
    QFETCH(QByteArray, reply);
    QFETCH(QString, outcome);
    QFETCH(QString, line);
    Fixture f;
    f.s.connection.setFirmware(static_cast<uint8_t>(firmware));
    // Marks the form as filled, so these polls only update the readout and no refill adds to the
    // result.
    f.s.connection.setFormFilled(true);
    f.s.replies = {bv(reply)};
    f.s.endedBy(f.d.status());
    QCOMPARE(f.s.sent.size(), std::size_t{1});
    // The count label shows the record's 123456 only if the poll got as far as applying it.
    const bool applied = f.s.fields[Field::LabelCNT] == std::to_string(Rec{}.cnt);
    QCOMPARE(applied, outcome == "applied");
    // A damaged reply still proves that something is answering, so only the reply that is too
    // short drops the connection. The outcomes keep the two apart as DamagedReply and NoReply.
    QCOMPARE(f.s.nondataCalls, outcome == "dropped" ? 1 : 0);
    const Outcome::Ending said = outcome == "applied" ? Outcome::Done : outcome == "mismatch" ? Outcome::DamagedReply : Outcome::NoReply;
    QCOMPARE(f.s.outcomes, std::vector<Outcome::Ending>{said});
    if (!line.isEmpty()) {
      // Compares complete lines, while hasLine is also satisfied by part of one. This keeps the
      // Status message apart from the longer one for firmware 195, which begins the same way.
      QVERIFY(std::find(f.s.lines.begin(), f.s.lines.end(), line.toStdString()) != f.s.lines.end());
    }
    // After a mismatch nothing from the record may reach the bar or the stabilisation, because the
    // values cannot be relied on.
    if (outcome == "mismatch") {
      QVERIFY(f.s.hasLine("consum="));
      QVERIFY(f.s.hasLine("CRC8="));
      QVERIFY(f.s.stabilised.empty());
      QVERIFY(f.s.bars.empty());
    }
    // The pause depends on length alone: fewer than 25 bytes cost 1000, even when a 24-byte record
    // is complete and valid for firmware 194.
    QCOMPARE(f.s.pauses, reply.size() < 25 ? std::vector<long long>{1000} : std::vector<long long>{});
  }

  void crcMismatchNamesBothBytes() {
    Fixture f;
    f.s.connection.setFormFilled(true);
    Bytes r = Rec{}.bytes();
    // Kept before it is overwritten: consum names the byte received and CRC8 the one computed. The
    // test needs 0x5A to differ from the right CRC, otherwise the record would be accepted and
    // neither line printed.
    const uint8_t good = r[24];
    r[24] = 0x5A;
    f.s.replies = {r};
    f.s.endedBy(f.d.status());
    QVERIFY(f.s.hasLine("consum=5A"));
    QVERIFY(f.s.hasLine("CRC8=" + toHex(Bytes{good})));
  }

  void headerResends_data() {
    QTest::addColumn<int>("wrongHeaders");
    QTest::addColumn<int>("requests");
    // At most two re-sends follow the first request, so the number of requests is the smaller of
    // wrongHeaders and 2, plus one.
    QTest::newRow("right at once") << 0 << 1;
    QTest::newRow("right at the first re-send") << 1 << 2;
    QTest::newRow("right at the second re-send") << 2 << 3;
    // The header is not tested after the last re-send: a right CRC is enough.
    QTest::newRow("still wrong, CRC right") << 3 << 3;
  }
  void headerResends() {
    QFETCH(int, wrongHeaders);
    QFETCH(int, requests);
    Fixture f;
    f.s.connection.setFormFilled(true);
    Rec wrong;
    // The CRC of this record is right; only the address in the header, 3E 02 F0 where 3E 01 F0 is
    // expected, gives it away.
    wrong.adr = 0x02;
    for (int i = 0; i < wrongHeaders; ++i) f.s.replies.push_back(wrong.bytes());
    // With three wrong headers this last reply is never asked for: the third wrong one is taken on
    // its CRC alone.
    f.s.replies.push_back(Rec{}.bytes());
    f.s.endedBy(f.d.status());
    QCOMPARE(f.s.sent, std::vector<Bytes>(requests, hex("3101F0C5")));
    for (int i = 0; i < 3; ++i)
      QCOMPARE(f.s.hasLine("status try " + std::to_string(i) + " = 3E02F0 3E01F0"), i < std::min(wrongHeaders, 2));
    // However many requests were needed, exactly one record is applied, and a wrong header does
    // not drop the connection.
    QCOMPARE(f.s.stabilised.size(), std::size_t{1});
    QCOMPARE(f.s.nondataCalls, 0);
  }

  void failedPollsDrop_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("lenLine");
    // An empty reply means that the port worked and the sensor said nothing, so its length is
    // logged. A failed port, scripted as nullopt, has no length to log.
    QTest::newRow("nothing came") << "empty" << true;
    QTest::newRow("port failed") << "port" << false;
    QTest::newRow("re-send failed") << "resend" << false;
    QTest::newRow("firmware unknown") << "nofw" << false;
  }
  void failedPollsDrop() {
    QFETCH(QString, script);
    QFETCH(bool, lenLine);
    Fixture f;
    if (script == "empty") f.s.replies = {Bytes{}};
    if (script == "port") f.s.replies = {std::nullopt};
    if (script == "resend") {
      Rec wrong;
      wrong.adr = 0x02;
      // The wrong header makes the driver ask again, and it is this second exchange that fails.
      f.s.replies = {wrong.bytes(), std::nullopt};
    }
    if (script == "nofw") {
      f.s.connection.setFirmware(std::nullopt);
      // The record is intact, but without a firmware number the position of its CRC is not known,
      // so the poll cannot be judged and ends as a drop.
      f.s.replies = {Rec{}.bytes()};
    }
    f.s.endedBy(f.d.status());
    QCOMPARE(f.s.nondataCalls, 1);
    QCOMPARE(f.s.hasLine("Len answer = 0"), lenLine);
    QVERIFY(f.s.stabilised.empty());
    // The link's drop: banner 1 and the readout cleared.
    QCOMPARE(f.s.banners, std::vector<Banner>{B::NoConnection});
    QCOMPARE(f.s.fields[Field::LabelCNT], std::string("0"));
  }

  void pollWhileConnectingOnlyPrints() {
    Fixture f;
    // Puts the session back into the state before a connection is established, where the firmware
    // is not known yet either. The same reply on a live connection would lead to re-sends or a
    // drop.
    f.s.connection.exchangeConnected(false);
    f.s.connection.setFirmware(std::nullopt);
    Bytes r = Rec{}.bytes();
    r[0] = 0x00;  // neither header nor CRC is looked at yet
    f.s.replies = {r};
    f.s.endedBy(f.d.status());
    QCOMPARE(f.s.sent.size(), std::size_t{1});
    QCOMPARE(f.s.lines, std::vector<std::string>{"status answer = " + toHex(r)});
    QCOMPARE(f.s.nondataCalls, 0);
    // The form must stay unfilled, so that the first poll after connecting still refills it.
    QVERIFY(!f.s.connection.formFilled());
  }

  // ---- settings write -----------------------------------------------------------------

  void settingsBytes_data() {
    QTest::addColumn<QString>("dgf");  // varD, varG, varFrequency as ticked
    QTest::addColumn<QString>("thermal");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("generationAfter");
    // The flags byte is 0x80 for varD, plus 0x04 for frequency or else 0x10 for generation. The
    // mode byte is 0x80 without compensation plus 0, 5, A or F for the filter. The row "4095 and
    // generation" thus gives 0x90 and 0x8A.
    QTest::newRow("1023, compensated, strongest") << "000" << "1" << "Максимальная" << 0x00 << 0x0F << "0";
    QTest::newRow("4095 and generation") << "110" << "0" << "Средняя" << 0x90 << 0x8A << "1";
    QTest::newRow("1023 generation") << "010" << "0" << "Минимальная" << 0x10 << 0x85 << "1";
    QTest::newRow("4095 frequency") << "101" << "1" << "Средняя" << 0x84 << 0x0A << "0";
    // Both ticks together would give 0x14, which the reading side does not recognise. Frequency is
    // sent alone, and the generation tick is taken back in the form so that it shows what was
    // written.
    QTest::newRow("1023 frequency wins over generation") << "011" << "1" << "Минимальная" << 0x04 << 0x05 << "0";
    QTest::newRow("4095 frequency wins over generation") << "111" << "0" << "Отключена" << 0x84 << 0x80 << "0";
    QTest::newRow("no filter, compensated") << "100" << "1" << "Отключена" << 0x80 << 0x00 << "0";
  }
  void settingsBytes() {
    QFETCH(QString, dgf);
    QFETCH(QString, thermal);
    QFETCH(QString, filter);
    QFETCH(int, flags);
    QFETCH(int, mode);
    QFETCH(QString, generationAfter);
    Fixture f;
    f.s.fields[Field::varD] = std::string(1, dgf[0].toLatin1());
    f.s.fields[Field::varG] = std::string(1, dgf[1].toLatin1());
    f.s.fields[Field::varFrequency] = std::string(1, dgf[2].toLatin1());
    f.s.fields[Field::varT] = thermal.toStdString();
    f.s.fields[Field::varS] = filter.toStdString();
    // The same address as the connection's, so neither the question about a new address nor the
    // change itself adds frames.
    f.s.fields[Field::valueIP] = "1";
    const auto fl = static_cast<uint8_t>(flags);
    const auto md = static_cast<uint8_t>(mode);
    f.s.replies = {echo(0x01, fl, md)};
    f.s.endedBy(f.d.F2(f.s.wanted(SensorKind::Addressed)));
    // One guarded frame is all that goes out; it is compared with one put together by guarded and
    // not by the driver.
    QCOMPARE(f.s.sent, std::vector<Bytes>{guarded(0x01, 0xF2, {fl, md})});
    QCOMPARE(QString::fromStdString(f.s.fields[Field::varG]), generationAfter);
    QVERIFY(f.s.hasLine(toHex(guarded(0x01, 0xF2, {fl, md}))));
  }

  void settingsEcho_data() {
    QTest::addColumn<QString>("reply");  // hex; "fail" scripts a port failure
    QTest::addColumn<Banner>("banner");  // NoConnection: the connection drops
    QTest::addColumn<QString>("line");
    // What the form in settingsEcho asks for: varD gives flags 0x80, varT with the untouched
    // strongest filter gives mode 0x0F.
    const Bytes good = echo(0x01, 0x80, 0x0F);
    Bytes badCrc = good;
    badCrc[5] ^= 0x01;
    const QString ok = "Ответ на установку параметра пришел верный";
    const QString wrong = "НЕ верный Ответ! на установку параметра";
    QTest::newRow("right echo") << QString::fromStdString(toHex(good)) << B::ParametersSet << ok;
    // The CRC of this echo is right and only the values differ, which makes it a refusal by the
    // sensor. A damaged echo shows the same banner but ends as Unconfirmed.
    QTest::newRow("other flags echoed") << QString::fromStdString(toHex(echo(0x01, 0x00, 0x0F))) << B::InvalidParameter << wrong;
    QTest::newRow("other mode echoed") << QString::fromStdString(toHex(echo(0x01, 0x80, 0x8F))) << B::InvalidParameter << wrong;
    QTest::newRow("wrong CRC") << QString::fromStdString(toHex(badCrc)) << B::InvalidParameter << wrong;
    QTest::newRow("five bytes, no CRC") << QString::fromStdString(toHex(Bytes(good.begin(), good.begin() + 5)))
                                        << B::InvalidParameter << wrong;
    // Five bytes still hold both flags and mode and count as a wrong answer. With four the mode is
    // missing, and the reply is treated like silence.
    QTest::newRow("four bytes") << QString::fromStdString(toHex(Bytes(good.begin(), good.begin() + 4))) << B::NoConnection << "";
    QTest::newRow("nothing") << "" << B::NoConnection << "";
    QTest::newRow("port failed") << "fail" << B::NoConnection << "";
  }
  void settingsEcho() {
    QFETCH(QString, reply);
    QFETCH(Banner, banner);
    QFETCH(QString, line);
    Fixture f;
    f.s.fields[Field::varD] = "1";
    f.s.fields[Field::varT] = "1";
    f.s.fields[Field::valueIP] = "1";
    if (reply == "fail")
      f.s.replies = {std::nullopt};
    else
      f.s.replies = {*fromHex(reply.toStdString())};
    f.s.endedBy(f.d.F2(f.s.wanted(SensorKind::Addressed)));
    // A drop ends the write at once: no settings banner, no pause and nothing further to check.
    if (banner == B::NoConnection) {
      QCOMPARE(f.s.nondataCalls, 1);
      QCOMPARE(f.s.banners, std::vector<Banner>{B::NoConnection});
      QVERIFY(f.s.pauses.empty());
      return;
    }
    QCOMPARE(f.s.nondataCalls, 0);
    // The expected outcome is derived from the row's name, so rows whose valid echo carries
    // different values must keep names that begin with "other".
    const bool otherValues = QString(QTest::currentDataTag()).startsWith("other");
    QCOMPARE(f.s.outcomes, std::vector<Outcome::Ending>{banner == B::ParametersSet ? Outcome::Done
                                                : otherValues ? Outcome::Refused
                                                              : Outcome::Unconfirmed});
    // The result is shown first, held for 4000 and then replaced by Stabilized, for a wrong answer
    // as well as for a right one.
    QCOMPARE(f.s.banners, (std::vector<Banner>{banner, B::Stabilized}));
    QCOMPARE(f.s.pauses, std::vector<long long>{4000});
    QVERIFY(f.s.hasLine(line.toStdString()));
    // The log leaves out header, address and command and starts at the flags. A right echo is
    // therefore logged as three bytes: flags, mode and CRC.
    QVERIFY(f.s.hasLine(toHex(slice3(*fromHex(reply.toStdString())))));
  }

  // On a shared line: a sensor already answering at the new address keeps it; the one being
  // set keeps its own and its settings, since the address is asked before anything is
  // written, and both stay reachable.
  void addressChangeRefusedWhileTaken() {
    Fixture f;
    f.s.fields[Field::valueIP] = "9";
    // A valid version reply from address 9, with firmware 195 at byte 7. Any sensor answering this
    // question means that the address is in use.
    const Bytes otherSensor = withCrc8({0x3E, 0x09, 0xFC, 0x54, 0x56, 0x01, 0x02, 195, 0x00});
    f.s.replies = {otherSensor};
    QCOMPARE(f.s.endedBy(f.d.F2(f.s.wanted(SensorKind::Addressed))).outcome, Outcome::Refused);
    // The version question to address 9 is the only frame. No 0xF2 follows, so the sensor being
    // set has not had its settings touched.
    QCOMPARE(f.s.sent, std::vector<Bytes>{withCrc8({0x31, 0x09, 0xFC})});
    QCOMPARE(f.s.banners, (std::vector<Banner>{B::InvalidParameter, B::Stabilized}));
    // The field goes back to the address still in force, so the next write does not ask for 9
    // again.
    QCOMPARE(f.s.fields[Field::valueIP], std::string("1"));
    QCOMPARE(f.s.connection.messageAdr(), Bytes{0x01});
    QVERIFY(f.s.hasLine("Адрес 9 уже занят другим датчиком на линии"));
    QCOMPARE(f.s.nondataCalls, 0);
  }

  void addressChange_data() {
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("next");  // -1: refused, 0: nothing to change
    QTest::newRow("same address") << 7 << "7" << 0;
    QTest::newRow("new address") << 1 << "9" << 9;
    QTest::newRow("highest") << 1 << "255" << 255;
    // The text is compared as a number, so leading zeros alone do not start an address change.
    QTest::newRow("007 is 7") << 7 << "007" << 0;
    // Valid addresses are 1 to 255, and the rows 0 and 256 stand just outside on either side.
    QTest::newRow("0") << 1 << "0" << -1;
    QTest::newRow("256") << 1 << "256" << -1;
    QTest::newRow("letters") << 1 << "abc" << -1;
    QTest::newRow("empty") << 1 << "" << -1;
    // Only bare digits are taken here. The forced calibration values are more lenient and accept a
    // sign and surrounding blanks.
    QTest::newRow("signed") << 1 << "-5" << -1;
    QTest::newRow("spaced") << 1 << " 9" << -1;
  }
  void addressChange() {
    QFETCH(int, current);
    QFETCH(QString, text);
    QFETCH(int, next);
    Fixture f;
    const auto adr = static_cast<uint8_t>(current);
    f.s.connection.setMessageAdr(Bytes{adr});
    f.s.fields[Field::valueIP] = text.toStdString();
    // Nobody answers at a new address (asked before anything is written); the form's start
    // values echoed; then a poll.
    if (next > 0)
      f.s.replies = {Bytes{}, echo(adr, 0x00, 0x8F), Rec{}.bytes()};
    else
      f.s.replies = {echo(adr, 0x00, 0x8F), Rec{}.bytes()};
    f.s.endedBy(f.d.F2(f.s.wanted(SensorKind::Addressed)));
    QCOMPARE(f.s.nondataCalls, 0);
    if (next == 0) {
      // The settings are written even when the address stays as it is; the address adds a frame
      // only when it changes.
      QCOMPARE(f.s.sent.size(), std::size_t{1});
      QCOMPARE(f.s.banners, (std::vector<Banner>{B::ParametersSet, B::Stabilized}));
      QCOMPARE(f.s.pauses, std::vector<long long>{4000});
    } else if (next < 0) {
      QCOMPARE(f.s.sent.size(), std::size_t{1});
      // A bad address does not hold back the settings: they are written and confirmed under the
      // current address first, then the address is refused with its own banner and a pause of
      // 1000.
      QCOMPARE(f.s.banners, (std::vector<Banner>{B::ParametersSet, B::Stabilized, B::InvalidParameter, B::Stabilized}));
      QCOMPARE(f.s.pauses, (std::vector<long long>{4000, 1000}));
      // The refused text is replaced by the current address, so the form and the connection agree
      // again.
      QCOMPARE(f.s.fields[Field::valueIP], std::to_string(current));
      QCOMPARE(f.s.connection.messageAdr(), Bytes{adr});
    } else {
      const auto to = static_cast<uint8_t>(next);
      QCOMPARE(f.s.sent.size(), std::size_t{3});
      // Whether another sensor holds the new address is asked first of all.
      QCOMPARE(f.s.sent[0], withCrc8({0x31, to, 0xFC}));
      // The change command goes to the old address, the only one the sensor listens to at that
      // moment, and carries the new one as its argument. Sending it to the new address would reach
      // nobody.
      QCOMPARE(f.s.sent[2], guarded(adr, 0xFB, {to}));
      QCOMPARE(f.s.banners, (std::vector<Banner>{B::ParametersSet, B::Stabilized, B::AddressChange, B::Stabilized}));
      QCOMPARE(f.s.pauses, (std::vector<long long>{4000, 2000, 1000}));
      QVERIFY(f.s.hasLine(text.toStdString() + " <=Смена сетевого адреса "));
      // From here on the connection must use the new address, otherwise the following polls would
      // ask for a sensor that no longer answers there.
      QCOMPARE(f.s.connection.messageAdr(), Bytes{to});
      // The very next poll already goes to the new address.
      f.s.endedBy(f.d.status());
      QCOMPARE(f.s.sent.back(), withCrc8({0x31, to, 0xF0}));
    }
  }

  void unknownFilterSendsNothing() {
    Fixture f;
    // The window asks for no write, and says why.
    f.s.fields[Field::varS] = "Сильная";
    QCOMPARE(f.s.refusal(SensorKind::Addressed), std::string("Неизвестный уровень фильтрации: Сильная, параметры не отправлены"));
    // A request without a filter the driver refuses before anything goes out.
    f.s.fields[Field::varS] = "Средняя";
    // A copy of valid settings, from which only the filter is removed, so the missing filter is
    // the sole reason for the BadInput below.
    auto wanted = *(f.s.wanted(SensorKind::Addressed)).as<addressed::Settings>();
    wanted.filter.reset();
    QCOMPARE(f.s.endedBy(f.d.F2(wanted)).outcome, Outcome::BadInput);
    // The refusal comes before the address question as well as before the write, so the line stays
    // silent and no banner is shown.
    QVERIFY(f.s.sent.empty());
    QVERIFY(f.s.banners.empty());
    QVERIFY(f.s.hasLine("Неизвестный уровень фильтрации"));
  }

  // ---- calibration --------------------------------------------------------------------

  void calibration_data() {
    QTest::addColumn<QString>("task");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<std::vector<Banner>>("banners");
    QTest::addColumn<QString>("line");
    // Taking the current point needs no argument, so the frame ends right after the guard and its
    // CRC. This is the one command that announces itself with Wait first.
    QTest::newRow("full from current") << "FullCurrent" << "" << qb(guarded(0x01, 0xF5, {}))
                                       << std::vector<Banner>{B::Wait, B::ParametersSet, B::Stabilized} << "Устанавливаю полный текущий";
    QTest::newRow("empty from current") << "EmptyCurrent" << "" << qb(guarded(0x01, 0xFA, {}))
                                        << std::vector<Banner>{B::ParametersSet, B::Stabilized} << "Устанавливаю пустой текущий";
    QTest::newRow("forced full 1000 big-endian")
        << "Fullforced" << "1000" << qb(guarded(0x01, 0xEC, {0x00, 0x00, 0x03, 0xE8})) << std::vector<Banner>{B::ParametersSet, B::Stabilized}
        << "Устанавливаю полный принудительно";
    // 16777216 is 0x01000000, the first value that needs the fourth byte; the three-byte
    // calibration fields of a status record end at 16777215.
    QTest::newRow("forced empty 16777216")
        << "Emptyforced" << "16777216" << qb(guarded(0x01, 0xED, {0x01, 0x00, 0x00, 0x00}))
        << std::vector<Banner>{B::ParametersSet, B::Stabilized} << "Устанавливаю пустой принудительно";
    QTest::newRow("forced full 0") << "Fullforced" << "0" << qb(guarded(0x01, 0xEC, {0, 0, 0, 0}))
                                   << std::vector<Banner>{B::ParametersSet, B::Stabilized} << "Устанавливаю полный принудительно";
    // A sign and blanks around the digits are part of how a whole number may be typed.
    QTest::newRow("forced full, sign and blanks")
        << "Fullforced" << " +1000 " << qb(guarded(0x01, 0xEC, {0x00, 0x00, 0x03, 0xE8})) << std::vector<Banner>{B::ParametersSet, B::Stabilized}
        << "Устанавливаю полный принудительно";
  }
  void calibration() {
    QFETCH(QString, task);
    QFETCH(QString, value);
    QFETCH(QByteArray, frame);
    QFETCH(std::vector<Banner>, banners);
    QFETCH(QString, line);
    Fixture f;
    // Both fields get the value because the row's task decides which of them run reads. The
    // current-point commands have an empty value and use neither.
    f.s.fields[Field::valueF] = value.toStdString();
    f.s.fields[Field::valueE] = value.toStdString();
    // Longer than the 15 bytes that the forced full command logs, so the log line shows where
    // reading stops.
    const Bytes longReply(20, 0xAB);
    f.s.replies = {longReply};
    const WriteResult result = f.s.endedBy(run(f, task));
    QCOMPARE(f.s.sent, std::vector<Bytes>{bv(frame)});
    // A forced point is what was written; the sensor takes a current one itself.
    QCOMPARE(result.point, value.isEmpty() ? std::nullopt : std::optional<uint32_t>(value.toUInt()));
    QCOMPARE(f.s.banners, banners);
    QCOMPARE(f.s.pauses, std::vector<long long>{4000});
    // The reply is read once the sensor has settled, not before.
    QCOMPARE(f.s.pausesAtRead, std::vector<std::size_t>{1});
    // The reply must have been fetched: left unread, it could be taken for the answer to the next
    // request.
    QVERIFY(f.s.replies.empty());
    QVERIFY(f.s.hasLine(line.toStdString()));
    // Only the forced full command logs its reply, as many bytes as it reads.
    QCOMPARE(f.s.hasLine("ответ: " + toHex(Bytes(15, 0xAB))), task == "Fullforced");
    QCOMPARE(f.s.nondataCalls, 0);
  }

  void forcedValueRefused_data() {
    // The limits are those of an unsigned 32-bit number. 4294967296 is one past the highest; cut
    // down to 32 bits it would become 0 and be written as a valid point.
    QTest::addColumn<QString>("task");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("why");
    QTest::newRow("negative") << "Fullforced" << "-1" << "меньше 0";
    QTest::newRow("negative empty") << "Emptyforced" << "-250" << "меньше 0";
    QTest::newRow("beyond 32 bits") << "Fullforced" << "4294967296" << "больше 4294967295";
  }
  void forcedValueRefused() {
    QFETCH(QString, task);
    QFETCH(QString, value);
    QFETCH(QString, why);
    Fixture f;
    f.s.fields[Field::valueF] = value.toStdString();
    f.s.fields[Field::valueE] = value.toStdString();
    f.s.endedBy(run(f, task));
    QVERIFY(f.s.sent.empty());
    QVERIFY(f.s.banners.empty());
    // A refused value costs no settling time, since nothing was sent that the sensor would have to
    // settle from.
    QVERIFY(f.s.pauses.empty());
    QVERIFY(f.s.hasLine(why.toStdString()));
    QVERIFY(f.s.hasLine("команда не отправлена"));
  }

  void calibrationPortFailureDrops_data() {
    QTest::addColumn<bool>("sendFails");
    QTest::addColumn<std::vector<Banner>>("banners");
    QTest::newRow("write fails") << true << std::vector<Banner>{B::NoConnection};
    // The command went out: it is announced, and the line is found dead after the settle.
    QTest::newRow("read fails") << false << std::vector<Banner>{B::ParametersSet, B::NoConnection};
  }
  void calibrationPortFailureDrops() {
    QFETCH(bool, sendFails);
    QFETCH(std::vector<Banner>, banners);
    Fixture f;
    // With the write failing, the scripted reply no longer matters and ParametersSet must not
    // appear, because no command went out. In the other row the write works and the nullopt reply
    // makes the read fail.
    f.s.failSend = sendFails;
    f.s.replies = {std::nullopt};
    f.s.endedBy(f.d.EmptyCurrent());
    QCOMPARE(f.s.nondataCalls, 1);
    QCOMPARE(f.s.banners, banners);
  }

  // Only a sensor that stays silent through the settle has not confirmed the point; a reply
  // of any length or content is taken as its answer.
  void calibrationAnswer_data() {
    QTest::addColumn<QString>("task");
    QTest::addColumn<int>("replyBytes");
    QTest::addColumn<std::vector<Banner>>("banners");
    QTest::addColumn<std::vector<long long>>("pauses");
    // Silence adds an Error banner and a further pause of 1000 to the usual sequence;
    // ParametersSet has been shown by then, as it announces the sending and not the answer.
    QTest::newRow("silent, full from current") << "FullCurrent" << 0 << std::vector<Banner>{B::Wait, B::ParametersSet, B::Error, B::Stabilized}
                                               << std::vector<long long>{4000, 1000};
    QTest::newRow("silent, forced empty") << "Emptyforced" << 0 << std::vector<Banner>{B::ParametersSet, B::Error, B::Stabilized}
                                          << std::vector<long long>{4000, 1000};
    // One byte short of the 15 that this command reads, and still accepted as an answer.
    QTest::newRow("cut, forced full") << "Fullforced" << 14 << std::vector<Banner>{B::ParametersSet, B::Stabilized} << std::vector<long long>{4000};
    QTest::newRow("one byte, empty from current") << "EmptyCurrent" << 1 << std::vector<Banner>{B::ParametersSet, B::Stabilized}
                                                  << std::vector<long long>{4000};
  }
  void calibrationAnswer() {
    QFETCH(QString, task);
    QFETCH(int, replyBytes);
    QFETCH(std::vector<Banner>, banners);
    QFETCH(std::vector<long long>, pauses);
    Fixture f;
    f.s.fields[Field::valueF] = "1000";
    f.s.fields[Field::valueE] = "10";
    // Zero bytes give an empty reply, which stands for a silent sensor; a failed port would be
    // nullopt and drop the connection.
    f.s.replies = {Bytes(static_cast<std::size_t>(replyBytes), 0xAB)};
    f.s.endedBy(run(f, task));
    QCOMPARE(f.s.sent.size(), std::size_t{1});
    QCOMPARE(f.s.banners, banners);
    QCOMPARE(f.s.pauses, pauses);
    QCOMPARE(f.s.hasLine("Калибровка не подтверждена датчиком: нет ответа"), replyBytes == 0);
    QCOMPARE(f.s.outcomes, std::vector<Outcome::Ending>{replyBytes == 0 ? Outcome::Unconfirmed : Outcome::Done});
    // Silence after a calibration leaves the connection up, unlike an empty reply to a status
    // poll, which drops it.
    QCOMPARE(f.s.nondataCalls, 0);
  }

 private:
  // Private but not a slot, so Qt Test does not run it as a test. Three bytes or fewer give an
  // empty result instead of a range that starts past the end.
  static Bytes slice3(const Bytes& b) { return b.size() > 3 ? Bytes(b.begin() + 3, b.end()) : Bytes{}; }

  // Reads the forced value from the form at the moment of the call, valueF for the full point and
  // valueE for the empty one, so the fields must be set before.
  static WriteResult run(Fixture& f, const QString& task) {
    addressed::AddressedDriver& d = f.d;
    if (task == "FullCurrent") return d.FullCurrent();
    if (task == "EmptyCurrent") return d.EmptyCurrent();
    if (task == "Fullforced") return d.Fullforced(f.s.point(Field::valueF));
    if (task == "Emptyforced") return d.Emptyforced(f.s.point(Field::valueE));
    // Stops the whole program when a row names an unknown task, so a misspelt row cannot pass
    // unnoticed; it also keeps the function from ending without a return value.
    qFatal("no such task");
  }
};

// Runs the tests with a core application only, so no display is needed. The moc output included
// after it is required because a class with Q_OBJECT is defined in a source file and not in a
// header.
QTEST_GUILESS_MAIN(AddressedDriverTest)
#include "test_addressed_driver.moc"
