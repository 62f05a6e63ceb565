// SPDX-License-Identifier: GPL-3.0-or-later
// The paged drivers against a scripted session: what goes on the wire, what the readout,
// banner, console and form show.
#include <QTest>

#include <algorithm>

#include "protocol/paged/paged_driver.h"
#include "support/fake_session.h"

using namespace tavrin;
using namespace tavrin::paged;
using tavrin::test::FakeSession;
using B = tavrin::Banner;

// Runs the digital and analog paged drivers against a fake session that plays back scripted
// replies and records frames, pauses, banners, console lines and form fields. A test usually fills
// the form, queues replies in the order the driver will ask for them, runs one operation through
// endedBy and then compares the recordings. Since replies are handed out by position, a script has
// to follow the driver's exact sequence of exchanges, and that sequence differs between the two
// kinds. The last tests call PageCopy and AnalogSave directly, without a driver.
Q_DECLARE_METATYPE(tavrin::Bytes)
Q_DECLARE_METATYPE(std::optional<tavrin::Bytes>)
Q_DECLARE_METATYPE(std::vector<Banner>)

namespace {

// Spaces are dropped so that vectors can be grouped by field. What remains must be valid hex, as
// the result is dereferenced unchecked.
Bytes hex(const char* text) {
  std::string t(text);
  std::erase(t, ' ');
  return *fromHex(t);
}
std::string hexOf(ByteView b) { return toHex(b); }

// Passwords go out as a bare frame without header or CRC, so a sent frame equal to this one is
// counted as a password.
const Bytes kPassword = {'6', '1', '8', '2', '3', '5', '4', '7'};
const Bytes kOk = {'O', 'K'};

// A page reply: 3E FF 23 n, the page bytes set by `edit` at frame positions, CRC-8.
template <class Edit>
Bytes pageReply(uint8_t n, Edit edit) {
  Bytes f(kPageFrameLength, 0x00);
  f[0] = 0x3E;
  f[1] = 0xFF;
  f[2] = 0x23;
  f[3] = n;
  edit(f);
  // Sealing comes after the edit, so the CRC-8 matches whatever the edit wrote. A test that wants
  // a garbled page has to alter it after this function returns.
  sealCrc8(f);
  return f;
}
// Fills the page with values that depend on both page and position: byte 10 is 90 on page 1 and
// 130 on page 3. A byte taken from the wrong page or shifted by one therefore shows up in a
// comparison.
Bytes pageReply(uint8_t n) {
  return pageReply(n, [n](Bytes& f) {
    for (std::size_t i = kPageStart; i < kPageCrcByte; ++i) f[i] = static_cast<uint8_t>(n * 40 + i);
  });
}
// Four bytes and the CRC-8, five in all, which is the length the digital F2 takes as confirmation.
Bytes writeAnswer(uint8_t n) { return withCrc8({0x3E, 0xFF, 0x22, n}); }
Bytes dataRecord(uint8_t address, uint8_t temperature, uint16_t level) {
  Bytes r{0x3E, address, 0x06, temperature, 0, 0, 0, 0};
  putU16le(r, 4, level);
  return withCrc8(r);
}

// Digital page 2: address 5, 19200, "Бинарная" every 9, "Максимальная", readings 100-2000,
// empty 20000, full 60000.
Bytes digitalPage2(uint32_t cnt = 30000, uint16_t min = 100, uint16_t max = 2000) {
  return pageReply(2, [&](Bytes& f) {
    f[4] = 0x05;
    // 0x07 is the rate code for 19200; the F2 rows also use 05 for 9600, 08 for 38400 and 0A for
    // 115200.
    f[5] = 0x07;
    f[6] = 0x01;
    f[7] = 0x09;
    f[8] = 0x1E;
    putU16le(f, 9, min);
    putU16le(f, 11, max);
    putU24le(f, 13, 20000);
    putU24le(f, 16, 60000);
    f[19] = 0x77;  // beyond the fields: never carried into page 3
    // The count occupies bytes 55 to 57 here, but bytes 63 to 65 on the analog page 2.
    putU24le(f, 55, cnt);
  });
}

// Analog page 2: "Частотный" (20), 256-512 steps, 50-1500 Hz, the given calibration points.
Bytes analogPage2(uint32_t cnt = 1500, uint32_t empty = 1000, uint32_t full = 2000, uint8_t type = 20) {
  return pageReply(2, [&](Bytes& f) {
    f[4] = 0xFF;
    f[5] = 0x07;
    f[7] = 0x5C;
    f[8] = 0x0A;
    f[9] = 0x41;
    f[10] = 0x42;
    putU24le(f, 13, empty);
    putU24le(f, 16, full);
    f[19] = type;
    putU16le(f, 20, 0x0100);
    putU16le(f, 22, 0x0200);
    // The hex digits of these fillers spell their own position, 0x24 at 24 and 0x27 at 27. They
    // show whether a write carries page 2's bytes on, as calibration does, or replaces them with
    // FF FF 00 00, as F2 does.
    f[24] = 0x24;
    f[27] = 0x27;
    putU16le(f, 28, 50);
    putU16le(f, 30, 1500);
    f[32] = 0x32;
    f[33] = 0x33;
    f[40] = 0x99;  // past the shared part: never carried into page 3
    putU24le(f, 63, cnt);
  });
}

// Bundles one fake session with one driver of the chosen kind, so that each test starts with an
// empty script, a fresh form and no recordings.
struct Rig {
  // Must stay above the driver: members are built in this order and destroyed in reverse, and the
  // driver is created from this session.
  FakeSession s;
  std::unique_ptr<SensorDriver> d;
  SensorKind kind;
  explicit Rig(SensorKind k)
      : d(k == SensorKind::PagedDigital ? makeDigitalDriver(s) : makeAnalogDriver(s)), kind(k) {}
  // F2 of what the form holds.
  WriteResult F2() { return d->F2(s.wanted(kind)); }
  // Appends to the queue, so a script can be built in several calls. nullopt stands for a port
  // failure and empty bytes for a sensor that stays silent; once the queue has run out, the
  // drivers see silence too.
  void script(std::initializer_list<std::optional<Bytes>> replies) {
    for (const auto& r : replies) s.replies.push_back(r);
  }
  int passwords() const { return int(std::count(s.sent.begin(), s.sent.end(), kPassword)); }
  // The page write of page n that went out, if any.
  std::optional<Bytes> pageWrite(uint8_t n) const {
    for (const auto& f : s.sent)
      if (f.size() == kPageFrameLength && f[0] == 0x31 && f[2] == 0x22 && f[3] == n) return f;
    return std::nullopt;
  }
};

// Any name other than "digital" means analog, so a misspelt table row would run silently as
// analog.
SensorKind kindOf(const QString& name) {
  return name == "digital" ? SensorKind::PagedDigital : SensorKind::PagedAnalog;
}

// Turns the operation name of a table row into the driver call. The forced variants read their own
// field, valueF for full and valueE for empty; an unknown name aborts the run.
WriteResult runOp(Rig& r, const QString& op) {
  SensorDriver& d = *r.d;
  if (op == "FullCurrent") return d.FullCurrent();
  if (op == "EmptyCurrent") return d.EmptyCurrent();
  if (op == "Fullforced") return d.Fullforced(r.s.point(Field::valueF));
  if (op == "Emptyforced") return d.Emptyforced(r.s.point(Field::valueE));
  if (op == "F2") return r.F2();
  qFatal("no such operation");
}

// "name=value" pairs onto the form.
void fill(FakeSession& s, const QStringList& settings) {
  for (const QString& kv : settings) {
    const QString name = kv.section('=', 0, 0);
    // Takes everything after the first equals sign, so "valueIP=" sets the field to empty text.
    const std::string value = kv.section('=', 1).toStdString();
    bool found = false;
    for (std::size_t i = 0; i < kFieldCount; ++i)
      if (kFieldInfo[i].name == name.toStdString()) {
        s.fields[static_cast<Field>(i)] = value;
        found = true;
      }
    // A name that matches no field marks the running test as failed, so a typo in a table cannot
    // pass as an untouched setting.
    QVERIFY2(found, qPrintable(name));
  }
}

}  // namespace

class PagedDriverTest : public QObject {
  Q_OBJECT

 private slots:
  // ---- digital poll ----------------------------------------------------------------

  void digitalPercent_data() {
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("level");
    QTest::addColumn<double>("bar");
    QTest::newRow("0-200, 1") << 0 << 200 << 1 << 0.0;
    QTest::newRow("0-200, 3 (1.5 up)") << 0 << 200 << 3 << 2.0;
    QTest::newRow("0-200, 5 (2.5 down)") << 0 << 200 << 5 << 2.0;
    QTest::newRow("0-200, 250 over") << 0 << 200 << 250 << 125.0;
    QTest::newRow("100-200, 50 under") << 100 << 200 << 50 << -50.0;
    QTest::newRow("1000-1000") << 1000 << 1000 << 7 << 100.0;
  }
  void digitalPercent() {
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, level);
    QFETCH(double, bar);
    Rig r(SensorKind::PagedDigital);
    // With the form marked as filled, the poll has no reason to fill it, and the test is left with
    // the readout alone.
    r.s.connection.setFormFilled(true);
    r.script({dataRecord(9, 21, static_cast<uint16_t>(level)), digitalPage2(30000, static_cast<uint16_t>(min), static_cast<uint16_t>(max))});
    r.s.endedBy(r.d->status());
    QCOMPARE(r.s.bars, std::vector<double>{bar});
    QCOMPARE(r.s.connection.level(), std::optional<long long>(level));
    QCOMPARE(r.s.nondataCalls, 0);
  }

  void digitalPollShowsReadings() {
    Rig r(SensorKind::PagedDigital);
    r.script({dataRecord(9, 21, 150), digitalPage2(0x002710)});
    r.s.endedBy(r.d->status());
    // One attempt is two exchanges, the data record first and then page 2, which supplies the
    // limits and the count.
    QCOMPARE(r.s.sent, (std::vector<Bytes>{hex("31FF0629"), hex("31FF23023D")}));
    // The record says address 9 and page 2 says 5; the two differ on purpose, to show which of
    // them is used.
    QCOMPARE(r.s.connection.messageAdr(), Bytes{9});
    QCOMPARE(r.s.fields[Field::LabelTemp], std::string("21"));
    QCOMPARE(r.s.fields[Field::Labellevel], std::string("150"));
    QCOMPARE(r.s.fields[Field::LabelCNT], std::string("10000"));
    QVERIFY(r.s.hasLine(" t = 21гр"));
    QVERIFY(r.s.hasLine("Текущий уровень = 150 N"));
    QVERIFY(r.s.hasLine("CNT = 10000"));
    QCOMPARE(r.s.stabilised, std::vector<uint32_t>{10000});
    // Set was 0: the form was filled, the address from the data record, not page 2.
    QVERIFY(r.s.connection.formFilled());
    QCOMPARE(r.s.fields[Field::valueIP], std::string("9"));
    QCOMPARE(r.s.fields[Field::varMinD], std::string("100"));
    QCOMPARE(r.s.fields[Field::varMaxD], std::string("2000"));
    QCOMPARE(r.s.fields[Field::varAutoGenType], std::string("Бинарная"));
    QCOMPARE(r.s.fields[Field::varAutoGenint], std::string("9"));
    QCOMPARE(r.s.fields[Field::varS], std::string("Максимальная"));
    QCOMPARE(r.s.fields[Field::valueE], std::string("20000"));
    QCOMPARE(r.s.fields[Field::valueF], std::string("60000"));
    QCOMPARE(r.s.fields[Field::VarComSpeed], std::string("19200"));
  }

  void digitalNoCntKeepsLabel() {
    Rig r(SensorKind::PagedDigital);
    r.s.fields[Field::LabelCNT] = "123";
    r.script({dataRecord(1, 20, 10), digitalPage2(kNoCnt)});
    r.s.endedBy(r.d->status());
    QCOMPARE(r.s.fields[Field::LabelCNT], std::string("123"));
    // The marker value is still passed on to the stabilisation check, although the label keeps its
    // old text.
    QCOMPARE(r.s.stabilised, std::vector<uint32_t>{kNoCnt});
  }

  void digitalRetries() {
    // A good record with a short page, then with a bad-CRC page, then a good attempt.
    Rig r(SensorKind::PagedDigital);
    const Bytes good = digitalPage2();
    Bytes badCrc = good;
    badCrc.back() ^= 0x01;
    // Three attempts of two replies each. The levels 10, 11 and 12 differ, so the label shows
    // which attempt was used.
    r.script({dataRecord(1, 20, 10), Bytes(good.begin(), good.begin() + 68),
              dataRecord(1, 20, 11), badCrc, dataRecord(1, 20, 12), digitalPage2()});
    r.s.endedBy(r.d->status());
    QCOMPARE(r.s.nondataCalls, 0);
    QCOMPARE(int(std::count_if(r.s.lines.begin(), r.s.lines.end(),
                               [](const std::string& l) { return l.rfind("Текущий уровень", 0) == 0; })),
             3);
    QCOMPARE(r.s.fields[Field::Labellevel], std::string("12"));
    QCOMPARE(r.s.bars.size(), std::size_t(1));
  }

  void digitalFailures_data() {
    QTest::addColumn<QList<int>>("script");  // 0 nothing, 1 good record, 2 port failure
    QTest::addColumn<int>("frames");
    // A silent sensor is asked three times, one frame per attempt. A port failure ends the poll at
    // once: after one frame, or after two if the record had already come in.
    QTest::newRow("three silent attempts") << QList<int>{} << 3;
    QTest::newRow("port failure at once") << QList<int>{2} << 1;
    QTest::newRow("port failure on the page") << QList<int>{1, 2} << 2;
  }
  void digitalFailures() {
    QFETCH(QList<int>, script);
    QFETCH(int, frames);
    Rig r(SensorKind::PagedDigital);
    for (int step : script)
      r.s.replies.push_back(step == 1 ? std::optional<Bytes>(dataRecord(1, 2, 3)) : std::nullopt);
    r.s.endedBy(r.d->status());
    QCOMPARE(r.s.nondataCalls, 1);
    QCOMPARE(int(r.s.sent.size()), frames);
    QVERIFY(r.s.bars.empty());
  }

  // ---- analog poll -----------------------------------------------------------------

  void analogPercent_data() {
    // The percentage is (count - empty) * 100 / (full - empty), rounded half to even and clamped
    // to 0-100: 1015 gives 1.5 and becomes 2, 2600 gives 160 and becomes 100. The no-value marker
    // is read as a huge count and ends at 100 too.
    QTest::addColumn<uint>("cnt");
    QTest::addColumn<uint>("empty");
    QTest::addColumn<uint>("full");
    QTest::addColumn<int>("percent");  // -1: no percentage
    QTest::newRow("1500") << 1500u << 1000u << 2000u << 50;
    QTest::newRow("900 clamps to 0") << 900u << 1000u << 2000u << 0;
    QTest::newRow("2600 clamps to 100") << 2600u << 1000u << 2000u << 100;
    QTest::newRow("1005 (0.5 down)") << 1005u << 1000u << 2000u << 0;
    QTest::newRow("1015 (1.5 up)") << 1015u << 1000u << 2000u << 2;
    QTest::newRow("equal points") << 7u << 5000u << 5000u << 100;
    QTest::newRow("no CNT") << uint(kNoCnt) << 1000u << 2000u << 100;
    // A calibration point of 0 means there is no percentage, and the bar, the level and its label
    // stay as they were.
    QTest::newRow("empty 0") << 1500u << 0u << 2000u << -1;
    QTest::newRow("full 0") << 1500u << 1000u << 0u << -1;
  }
  void analogPercent() {
    QFETCH(uint, cnt);
    QFETCH(uint, empty);
    QFETCH(uint, full);
    QFETCH(int, percent);
    Rig r(SensorKind::PagedAnalog);
    r.s.connection.setFormFilled(true);
    // The marker text shows whether a label was rewritten or left alone.
    r.s.fields[Field::Labellevel] = "old";
    r.s.fields[Field::LabelCNT] = "old";
    r.script({analogPage2(cnt, empty, full)});
    r.s.endedBy(r.d->status());
    // A page without both calibration points still counts: one exchange, no Nondata.
    QCOMPARE(r.s.sent, std::vector<Bytes>{hex("31FF23023D")});
    QCOMPARE(r.s.nondataCalls, 0);
    // The helper gives the same bytes for the same arguments, so the page can be rebuilt to find
    // its hex dump on the console.
    QVERIFY(r.s.hasLine(hexOf(analogPage2(cnt, empty, full))));
    QCOMPARE(r.s.stabilised, std::vector<uint32_t>{cnt});
    QCOMPARE(r.s.fields[Field::LabelCNT], cnt == kNoCnt ? std::string("old") : std::to_string(cnt));
    if (percent < 0) {
      QVERIFY(r.s.bars.empty());
      QVERIFY(!r.s.connection.level());
      QCOMPARE(r.s.fields[Field::Labellevel], std::string("old"));
    } else {
      QCOMPARE(r.s.bars, std::vector<double>{double(percent)});
      QCOMPARE(r.s.connection.level(), std::optional<long long>(percent));
      QCOMPARE(r.s.fields[Field::Labellevel], std::to_string(percent) + "%");
    }
  }

  void analogPortErrorThenGood() {
    Rig r(SensorKind::PagedAnalog);
    r.script({std::nullopt, analogPage2()});
    r.s.endedBy(r.d->status());
    // No "parameters set" for a poll that only lost the line.
    QCOMPARE(r.s.banners, std::vector<Banner>{B::Stabilized});
    // Unlike the digital poll, the analog one survives a port failure: it pauses 1000 ms, reopens
    // the port once and asks again.
    QCOMPARE(r.s.reopenCalls, 1);
    QCOMPARE(r.s.pauses, std::vector<long long>{1000});
    QCOMPARE(r.s.nondataCalls, 0);
    QCOMPARE(r.s.bars, std::vector<double>{50});
  }

  // A short or garbled page is a failed attempt without a reopen, and is not shown; banner
  // 6 follows the good one.
  void analogUnusablePageThenGood_data() {
    QTest::addColumn<Bytes>("page");
    QTest::newRow("short") << Bytes(10, 0x3E);
    Bytes garbled = analogPage2(9999, 1, 3);
    // The flipped bit lies inside the count at 63 to 65, so without the CRC check the page would
    // yield a plausible but wrong reading. The points 1 and 3 would also give a different bar from
    // the good page.
    garbled[64] ^= 0x01;
    QTest::newRow("wrong CRC-8") << garbled;
  }
  void analogUnusablePageThenGood() {
    QFETCH(Bytes, page);
    Rig r(SensorKind::PagedAnalog);
    r.script({page, analogPage2()});
    r.s.endedBy(r.d->status());
    QCOMPARE(r.s.banners, std::vector<Banner>{B::Stabilized});
    QCOMPARE(r.s.reopenCalls, 0);
    QVERIFY(r.s.pauses.empty());
    QCOMPARE(r.s.stabilised, std::vector<uint32_t>{1500});
    QCOMPARE(r.s.bars, std::vector<double>{50});
  }

  void analogGivesUp() {
    Rig r(SensorKind::PagedAnalog);
    r.s.endedBy(r.d->status());
    QCOMPARE(r.s.nondataCalls, 1);
    // A single page read per attempt, so three attempts leave three frames.
    QCOMPARE(r.s.sent.size(), std::size_t(3));
  }

  void analogReopenFails() {
    FakeSession s;
    // The reopen after the port failure fails as well, which ends the poll as PortFailed after the
    // first frame, without the remaining attempts.
    s.failOpen = true;
    auto d = makeAnalogDriver(s);
    s.replies.push_back(std::nullopt);
    QCOMPARE(s.endedBy(d->status()).outcome, Outcome::PortFailed);
    QCOMPARE(s.banners, std::vector<Banner>{B::NoConnection});
    QCOMPARE(s.nondataCalls, 1);
    QCOMPARE(s.sent.size(), std::size_t(1));
  }

  // ---- form fill -------------------------------------------------------------------

  void digitalBaudCodes_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("label");
    QTest::newRow("9") << 9 << "57600" << "57600";
    QTest::newRow("5") << 5 << "9600" << "9600";
    QTest::newRow("10") << 10 << "115200" << "115200";
    // A code without a known rate leaves the chosen speed alone and shows up in the label, as ?6.
    QTest::newRow("6 is no code") << 6 << "38400" << "?6";
  }
  void digitalBaudCodes() {
    QFETCH(int, code);
    QFETCH(QString, speed);
    QFETCH(QString, label);
    Rig r(SensorKind::PagedDigital);
    r.s.fields[Field::VarComSpeed] = "38400";
    Bytes page = digitalPage2();
    // The byte is changed after the page was sealed, so its CRC-8 no longer fits. Form filling
    // takes the page as given; checking it is up to the caller.
    page[5] = static_cast<uint8_t>(code);
    r.s.fill(r.d->establishParameter(page));
    QCOMPARE(QString::fromStdString(r.s.fields[Field::VarComSpeed]), speed);
    QCOMPARE(QString::fromStdString(r.s.fields[Field::textComSpeed]), label);
  }

  void analogFormFill_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typeA");
    QTest::addColumn<QString>("rez");
    QTest::addColumn<QString>("minD");
    QTest::addColumn<QString>("maxD");
    QTest::addColumn<QString>("maxCaption");
    // The type decides which pair of limits lands in varMinD and varMaxD: for 10 the steps as mA,
    // 819 and 4095 becoming 4.0 and 20.0, and for 20 and 21 the limits in Hz. An unknown type
    // leaves these fields and the caption alone, while the fields common to both types are still
    // filled.
    QTest::newRow("analog") << 10 << "Аналоговый" << "keep" << "4.0" << "20.0" << "Максимальное показание:\n(5 - 20)";
    QTest::newRow("frequency") << 20 << "Частотный" << "0" << "30" << "2000" << "Максимальное показание:\n(100 - 2000)";
    QTest::newRow("frequency, pull-up") << 21 << "Частотный" << "1" << "30" << "2000" << "Максимальное показание:\n(100 - 2000)";
    QTest::newRow("unknown type") << 11 << "keep" << "keep" << "keep" << "keep" << "keep";
  }
  void analogFormFill() {
    QFETCH(int, type);
    QFETCH(QString, typeA);
    QFETCH(QString, rez);
    QFETCH(QString, minD);
    QFETCH(QString, maxD);
    QFETCH(QString, maxCaption);
    Rig r(SensorKind::PagedAnalog);
    // Seeds the fields that depend on the type, so that an untouched field can be told from one
    // that was written.
    for (Field f : {Field::varTypeA, Field::varRez, Field::varMinD, Field::varMaxD, Field::textMaxD})
      r.s.fields[f] = "keep";
    const Bytes page = pageReply(2, [&](Bytes& f) {
      f[8] = 0x00;
      putU24le(f, 13, 1000);
      putU24le(f, 16, 50000);
      f[19] = static_cast<uint8_t>(type);
      putU16le(f, 20, 819);
      putU16le(f, 22, 4095);
      putU16le(f, 28, 30);
      putU16le(f, 30, 2000);
    });
    r.s.fill(r.d->establishParameter(page));
    QCOMPARE(r.s.fields[Field::varS], std::string("Отключена"));
    QCOMPARE(r.s.fields[Field::valueE], std::string("1000"));
    QCOMPARE(r.s.fields[Field::valueF], std::string("50000"));
    QCOMPARE(r.s.fields[Field::varMinA], std::string("4.0"));
    QCOMPARE(r.s.fields[Field::varMaxA], std::string("20.0"));
    QCOMPARE(r.s.fields[Field::varMinI], std::string("30"));
    QCOMPARE(r.s.fields[Field::varMaxI], std::string("2000"));
    QCOMPARE(QString::fromStdString(r.s.fields[Field::varTypeA]), typeA);
    QCOMPARE(QString::fromStdString(r.s.fields[Field::varRez]), rez);
    QCOMPARE(QString::fromStdString(r.s.fields[Field::varMinD]), minD);
    QCOMPARE(QString::fromStdString(r.s.fields[Field::varMaxD]), maxD);
    QCOMPARE(QString::fromStdString(r.s.fields[Field::textMaxD]), maxCaption);
    // The analog variant has no address and no rate in the form.
    QCOMPARE(r.s.fields[Field::valueIP], std::string(""));
    QCOMPARE(r.s.fields[Field::VarComSpeed], std::string("19200"));
  }

  // ---- F2: the form tests --------------------------------------------------------------

  void f2Form_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("form");
    QTest::addColumn<QString>("written");  // digital: positions 4-12; analog: 19-31
    // Digital baseline: address 3, 19200, "Бинарная" every 17, "Средняя", readings 0-4095.
    // Page 2 holds address 05 and readings 100-2000 (6400 D007).
    const QStringList d{"VarComSpeed=19200", "varAutoGenType=Бинарная", "varAutoGenint=17", "varS=Средняя",
                        "valueIP=3", "varMinD=0", "varMaxD=4095"};
    // Each row is the baseline plus its own settings. fill lets the later entry win, so a row
    // names only what differs.
    auto digital = [&](const char* name, const QStringList& extra, const char* bytes) {
      QTest::newRow(name) << "digital" << (d + extra) << bytes;
    };
    // Read in order: address 3, rate code 07, type 01, interval 0x11 = 17, filter 0x14, minimum 0,
    // maximum 0x0FFF = 4095 with the low byte first.
    digital("baseline", {}, "03 07 01 11 14 0000 FF0F");
    digital("address 12", {"valueIP=12"}, "0C 07 01 11 14 0000 FF0F");
    // An address of 0, above 255 or not a plain number is not written; page 2's address 05 goes
    // out instead and the other fields still come from the form.
    digital("address 0", {"valueIP=0"}, "05 07 01 11 14 0000 FF0F");
    digital("address 256", {"valueIP=256"}, "05 07 01 11 14 0000 FF0F");
    digital("address -1", {"valueIP=-1"}, "05 07 01 11 14 0000 FF0F");
    digital("address '1 2'", {"valueIP=1 2"}, "05 07 01 11 14 0000 FF0F");
    digital("address empty", {"valueIP="}, "05 07 01 11 14 0000 FF0F");
    // The interval is clamped rather than refused: 0, a negative number or an empty field becomes
    // 1, and 300 becomes 255.
    digital("interval 0", {"varAutoGenint=0"}, "03 07 01 01 14 0000 FF0F");
    digital("interval -5", {"varAutoGenint=-5"}, "03 07 01 01 14 0000 FF0F");
    digital("interval empty", {"varAutoGenint="}, "03 07 01 01 14 0000 FF0F");
    digital("interval 300", {"varAutoGenint=300"}, "03 07 01 FF 14 0000 FF0F");
    // The limits stand or fall as a pair. Unless both are whole numbers up to 4095 with the
    // minimum below the maximum, page 2's 100 and 2000 are written, even if one of the two was
    // fine.
    digital("4095 with 4095", {"varMinD=4095", "varMaxD=4095"}, "03 07 01 11 14 6400 D007");
    digital("10 with 5", {"varMinD=10", "varMaxD=5"}, "03 07 01 11 14 6400 D007");
    digital("0 with 1", {"varMinD=0", "varMaxD=1"}, "03 07 01 11 14 0000 0100");
    digital("0 with 999", {"varMinD=0", "varMaxD=999"}, "03 07 01 11 14 0000 E703");
    digital("max 4096", {"varMaxD=4096"}, "03 07 01 11 14 6400 D007");
    digital("min 2.5", {"varMinD=2.5"}, "03 07 01 11 14 6400 D007");
    digital("38400", {"VarComSpeed=38400"}, "03 08 01 11 14 0000 FF0F");
    digital("115200", {"VarComSpeed=115200"}, "03 0A 01 11 14 0000 FF0F");
    digital("9600, Символьная, Отключена", {"VarComSpeed=9600", "varAutoGenType=Символьная", "varS=Отключена"},
            "03 05 02 11 00 0000 FF0F");

    // Analog: page 2 holds 256-512 steps and 50-1500 Hz (3200 DC05); F2 writes FF FF 00 00
    // at 24-27 whatever.
    auto analog = [&](const char* name, const QStringList& form, const char* bytes) {
      QTest::newRow(name) << "analog" << (QStringList{"varS=Средняя"} + form) << bytes;
    };
    // 4 mA is 819 steps, 0x0333, written as 33 03; 20 mA is 4095, written as FF 0F. The frequency
    // limits stay those of page 2.
    analog("mA 4-20", {"varTypeA=Аналоговый", "varMinD=4", "varMaxD=20"}, "0A 3303 FF0F FFFF0000 3200 DC05");
    analog("mA 2-10", {"varTypeA=Аналоговый", "varMinD=2", "varMaxD=10"}, "0A 9901 FF07 FFFF0000 3200 DC05");
    // The form shows currents with a decimal, but such text is not taken as input: both limits
    // stay at page 2's 256 and 512 steps. The type byte is written all the same.
    analog("mA 4.0 as shown", {"varTypeA=Аналоговый", "varMinD=4.0", "varMaxD=20"}, "0A 0001 0002 FFFF0000 3200 DC05");
    analog("mA min 16", {"varTypeA=Аналоговый", "varMinD=16", "varMaxD=20"}, "0A 0001 0002 FFFF0000 3200 DC05");
    analog("mA max 4", {"varTypeA=Аналоговый", "varMinD=0", "varMaxD=4"}, "0A 0001 0002 FFFF0000 3200 DC05");
    analog("Hz 30-100 pull-up", {"varTypeA=Частотный", "varRez=1", "varMinD=30", "varMaxD=100"},
           "15 0001 0002 FFFF0000 1E00 6400");
    // 29 Hz is one below the lowest accepted minimum, so both limits stay at page 2's 50 and 1500.
    // Type 0x15 = 21 still carries the pull-up choice.
    analog("Hz min 29 pull-up", {"varTypeA=Частотный", "varRez=1", "varMinD=29", "varMaxD=100"},
           "15 0001 0002 FFFF0000 3200 DC05");
    analog("Hz 1900-2000", {"varTypeA=Частотный", "varRez=0", "varMinD=1900", "varMaxD=2000"},
           "14 0001 0002 FFFF0000 6C07 D007");
    analog("Hz max 2001", {"varTypeA=Частотный", "varRez=0", "varMinD=30", "varMaxD=2001"},
           "14 0001 0002 FFFF0000 3200 DC05");
  }
  void f2Form() {
    QFETCH(QString, kind);
    QFETCH(QStringList, form);
    QFETCH(QString, written);
    Rig r(kindOf(kind));
    fill(r.s, form);
    // The kinds ask in a different order. Digital sends the password first and then reads page 2;
    // analog reads pages 2 and 1 and sends the password just before writing. A script in the wrong
    // order would feed a page to the password check.
    if (kind == "digital")
      r.script({kOk, digitalPage2(), writeAnswer(3)});
    else
      r.script({analogPage2(), pageReply(1), kOk});
    r.s.endedBy(r.F2());
    const auto page3 = r.pageWrite(3);
    QVERIFY(page3);
    QVERIFY(crc8At(*page3, kPageCrcByte));
    const std::size_t from = kind == "digital" ? 4 : 19;
    const Bytes expected = hex(written.toLatin1().constData());
    // The length of the expected bytes sets how much is compared: 9 from position 4 for digital,
    // 13 from position 19 for analog.
    QCOMPARE(hexOf(ByteView(*page3).subspan(from, expected.size())), hexOf(expected));
    QCOMPARE(r.s.nondataCalls, 0);
  }

  // ---- F2: sequences -------------------------------------------------------------------

  void digitalF2Sequence_data() {
    QTest::addColumn<int>("answerLength");
    // The answer is judged by its length here: five bytes confirm the write, four do not, though
    // the four are correct as far as they go.
    QTest::newRow("5-byte answer") << 5;
    QTest::newRow("4-byte answer") << 4;
  }
  void digitalF2Sequence() {
    QFETCH(int, answerLength);
    Rig r(SensorKind::PagedDigital);
    fill(r.s, {"VarComSpeed=38400", "varMinD=0", "varMaxD=50"});
    const Bytes page3 = pageReply(3);
    const Bytes answer = writeAnswer(3);
    r.script({kOk, digitalPage2(), Bytes(answer.begin(), answer.begin() + answerLength), page3,
              writeAnswer(2)});
    const WriteResult result = r.s.endedBy(r.F2());
    QCOMPARE(r.s.nondataCalls, 0);
    QCOMPARE(r.passwords(), 1);
    QCOMPARE(r.s.sent.size(), std::size_t(5));
    QCOMPARE(r.s.sent[0], kPassword);
    QCOMPARE(r.s.sent[1], hex("31FF23023D"));
    QCOMPARE(r.s.pauses, std::vector<long long>{100});
    // The form asks for 38400, and that is code 08.
    QCOMPARE(int(r.s.sent[2][5]), 0x08);
    QVERIFY(r.s.hasLine(hexOf(r.s.sent[2])));
    // Beyond the form's fields: page 2's calibration points, then the fixed tail.
    const Bytes page2 = digitalPage2();
    QVERIFY(std::equal(r.s.sent[2].begin() + 13, r.s.sent[2].begin() + 19, page2.begin() + 13));
    // The 49 bytes cover positions 19 to 67, up to the CRC-8, so the three non-zero ones sit at
    // 19, 21 and 39. Page 2's filler 0x77 at 19 and its count at 55 must not appear.
    Bytes tail(49, 0x00);
    tail[0] = 0xFA;
    tail[2] = 0xEA;
    tail[20] = 0x40;
    QCOMPARE(hexOf(ByteView(r.s.sent[2]).subspan(19, 49)), hexOf(tail));
    QVERIFY(crc8At(r.s.sent[2], kPageCrcByte));
    // Password, page 2, the page-3 write's 5-byte answer, PageCopy's two exchanges.
    QCOMPARE(r.s.readLimits, (std::vector<std::size_t>{2, 69, 5, 69, 5}));
    // PageCopy follows either way.
    QCOMPARE(r.s.sent[3], hex("31FF230363"));
    QCOMPARE(*r.pageWrite(2), *pageCopyFrame(page3));
    // What the sensor holds afterwards, typed: what it took, or what it kept.
    QCOMPARE(result.held.has_value(), answerLength == 5);
    QCOMPARE(result.kept.has_value(), answerLength != 5);
    // Exactly one of held and kept is set, as the two checks above require, so the one picked here
    // can be dereferenced.
    const auto& holds = *(answerLength == 5 ? *result.held : *result.kept).as<DigitalSettings>();
    QCOMPARE(holds.baudRate, std::optional<int>(answerLength == 5 ? 38400 : 19200));
    QCOMPARE(holds.maxReading, std::optional<uint16_t>(answerLength == 5 ? 50 : 2000));
    if (answerLength == 5) {
      // The session changes to the new rate once the sensor has confirmed it. Without confirmation
      // it stays at 19200, and the form goes back to the values on page 2.
      QCOMPARE(r.s.baud, 38400);
      QCOMPARE(r.s.fields[Field::textComSpeed], std::string("38400"));
      QVERIFY(!r.s.hasLine("ALARM INSTALL PARAMETRS"));
      QCOMPARE(r.s.fields[Field::varMaxD], std::string("50"));
    } else {
      QCOMPARE(r.s.baud, 19200);
      QVERIFY(r.s.hasLine("ALARM INSTALL PARAMETRS"));
      // The form shows the sensor's values again.
      QCOMPARE(r.s.fields[Field::VarComSpeed], std::string("19200"));
      QCOMPARE(r.s.fields[Field::textComSpeed], std::string("19200"));
      QCOMPARE(r.s.fields[Field::varMaxD], std::string("2000"));
    }
    QVERIFY(r.s.banners.empty());
  }

  void analogF2OnTheWire() {
    // Filter "Средняя", empty 1000, full 50000, "Аналоговый" 4-20 mA, 30-2000 Hz.
    Rig r(SensorKind::PagedAnalog);
    // The frequency limits are not set here, since the form's two limits mean mA for this type; 30
    // and 2000 have to come from page 2.
    fill(r.s, {"varS=Средняя", "varTypeA=Аналоговый", "varMinD=4", "varMaxD=20"});
    const Bytes page2 = pageReply(2, [](Bytes& f) {
      putU24le(f, 13, 1000);
      putU24le(f, 16, 50000);
      putU16le(f, 28, 30);
      putU16le(f, 30, 2000);
      putU24le(f, 63, 7777);
    });
    const Bytes page1 = pageReply(1);
    // The replies follow the exchanges: page 2, page 1, password, page 3, two passwords, page 1
    // and the final command.
    r.script({page2, page1, kOk, writeAnswer(3), kOk, kOk, writeAnswer(1), withCrc8({0x3E, 0xFF, 0xFF, 0x00})});
    const WriteResult result = r.s.endedBy(r.F2());
    // The sensor holds the current output's 4-20 mA and keeps page 2's frequency limits.
    QVERIFY(result.held);
    const auto& holds = *(*result.held).as<AnalogSettings>();
    QCOMPARE(holds.output, std::optional(OutputType{kOutputAnalog, -1}));
    QCOMPARE(holds.currentMin, std::optional<uint16_t>(maToSteps(4)));
    QCOMPARE(holds.currentMax, std::optional<uint16_t>(maToSteps(20)));
    QCOMPARE(holds.frequencyMin, std::optional<uint16_t>(30));
    QCOMPARE(holds.frequencyMax, std::optional<uint16_t>(2000));
    QCOMPARE(holds.filter, std::optional<std::string_view>("Средняя"));

    // The expected write-back is page 1 as read, with 0x3E turned into 0x31 and 0x23 into 0x22.
    // The changed header needs a new CRC-8.
    Bytes writeBack = page1;
    writeBack[0] = 0x31;
    writeBack[2] = 0x22;
    sealCrc8(writeBack);
    const std::vector<Bytes> expected = {
        hex("31FF23023D"),
        hex("31FF2301DF"),
        kPassword,
        hex("31FF2203 FF07000014400000 00E8030050C3000A 3303FF0FFFFF0000 1E00D007FFFF"
            "000000000000000000000000000000000000000000000000000000000000 AAEC 2E32 AD"),
        kPassword,
        kPassword,
        writeBack,
        hex("31FFFFC1"),
    };
    QCOMPARE(r.s.sent, expected);
    QCOMPARE(hexOf(ByteView(r.s.sent[6]).first(4)), std::string("31FF2201"));
    QVERIFY(crc8At(r.s.sent[6], kPageCrcByte));
    QCOMPARE(r.s.pauses, (std::vector<long long>{100, 100, 2000, 2000}));
    QCOMPARE(r.s.banners, (std::vector<Banner>{B::ParametersSet, B::Stabilized}));
    QCOMPARE(r.s.nondataCalls, 0);
  }

  void f2Errors_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("portFailure");
    QTest::addColumn<int>("frames");
    QTest::newRow("digital, port fails on page 2") << "digital" << true << 2;
    // 18 bytes end at index 17, one short of the full point's last byte. For analog, 31 bytes end
    // at index 30, one short of the upper frequency limit's high byte.
    QTest::newRow("digital, page 2 of 18 bytes") << "digital" << false << 2;
    QTest::newRow("analog, port fails on page 2") << "analog" << true << 1;
    QTest::newRow("analog, page 2 of 31 bytes") << "analog" << false << 1;
  }
  void f2Errors() {
    QFETCH(QString, kind);
    QFETCH(bool, portFailure);
    QFETCH(int, frames);
    Rig r(kindOf(kind));
    const bool digital = kind == "digital";
    if (digital) r.script({kOk});
    const Bytes page2 = digital ? digitalPage2() : analogPage2();
    r.s.replies.push_back(portFailure ? std::nullopt
                                      : std::optional<Bytes>(Bytes(page2.begin(), page2.begin() + (digital ? 18 : 31))));
    r.s.endedBy(r.F2());
    QCOMPARE(r.s.nondataCalls, 1);
    // The digital password has already gone out when page 2 fails, hence two frames against one
    // for analog.
    QCOMPARE(int(r.s.sent.size()), frames);
  }

  // Found by fuzzing: the analog F2 wrote page 3 after a password the sensor had refused,
  // and showed the settings as set. No page 3 goes out without "OK", for either kind; a
  // sensor that answers nothing at all is gone, and the connection with it.
  void f2RefusedPassword_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Bytes>("answer");
    QTest::addColumn<int>("dropped");
    for (const char* kind : {"digital", "analog"}) {
      // Refused and cut answers leave the connection up; silence drops it, which is counted as one
      // Nondata call.
      QTest::addRow("%s, answer NO", kind) << kind << Bytes{'N', 'O'} << 0;
      QTest::addRow("%s, no answer", kind) << kind << Bytes{} << 1;
      QTest::addRow("%s, answer cut to O", kind) << kind << Bytes{'O'} << 0;
    }
  }
  void f2RefusedPassword() {
    QFETCH(QString, kind);
    QFETCH(Bytes, answer);
    QFETCH(int, dropped);
    Rig r(kindOf(kind));
    // Replies for the later exchanges are queued as well, so a driver that went on regardless
    // would find its answers and be caught by the checks on pages 3 and 1.
    if (kind == "digital")
      r.script({answer, digitalPage2(), writeAnswer(3)});
    else
      r.script({analogPage2(), pageReply(1), answer, writeAnswer(3), kOk, kOk, writeAnswer(1)});
    r.s.endedBy(r.F2());
    QVERIFY(!r.pageWrite(3));
    QVERIFY(!r.pageWrite(1));
    // The password is not tried a second time.
    QCOMPARE(r.passwords(), 1);
    QVERIFY(std::find(r.s.banners.begin(), r.s.banners.end(), Banner::ParametersSet) == r.s.banners.end());
    QCOMPARE(r.s.nondataCalls, dropped);
  }

  // ---- calibration writes ----------------------------------------------------------------

  void calibration_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("points");  // positions 13-18: empty, full
    QTest::addColumn<int>("passwords");
    QTest::addColumn<QString>("line");
    // Digital page 2: empty 20000 (204E00), full 60000 (60EA00), CNT 10 27 00.
    QTest::newRow("digital FullCurrent") << "digital" << "FullCurrent" << "" << "204E00 102700" << 1
                                         << "Устанавливаю полный текущий";
    QTest::newRow("digital EmptyCurrent") << "digital" << "EmptyCurrent" << "" << "102700 60EA00" << 1
                                          << "Устанавливаю пустой текущий";
    // 70000 is 0x011170, stored as 70 11 01.
    QTest::newRow("digital Fullforced") << "digital" << "Fullforced" << "70000" << "204E00 701101" << 1
                                        << "Устанавливаю полный принудительно";
    // Spaces around the number and a leading plus are accepted: 1000 is 0x0003E8.
    QTest::newRow("digital Emptyforced") << "digital" << "Emptyforced" << " +1000 " << "E80300 60EA00" << 1
                                         << "Устанавливаю пустой принудительно";
    // Analog page 2: empty 1000 (E80300), full 2000 (D00700), CNT 10 27 00.
    QTest::newRow("analog FullCurrent") << "analog" << "FullCurrent" << "" << "E80300 102700" << 4
                                        << "Устанавливаю полный текущий";
    QTest::newRow("analog EmptyCurrent") << "analog" << "EmptyCurrent" << "" << "102700 D00700" << 3
                                         << "Устанавливаю пустой текущий";
    QTest::newRow("analog Fullforced") << "analog" << "Fullforced" << "16000000" << "E80300 0024F4" << 3
                                       << "Устанавливаю полный принудительно";
    // A typed 0 is accepted and written, although the poll shows no percentage for a point of 0.
    QTest::newRow("analog Emptyforced") << "analog" << "Emptyforced" << "0" << "000000 D00700" << 3
                                        << "Устанавливаю пустой принудительно";
  }
  void calibration() {
    QFETCH(QString, kind);
    QFETCH(QString, op);
    QFETCH(QString, typed);
    QFETCH(QString, points);
    QFETCH(int, passwords);
    QFETCH(QString, line);
    const bool digital = kind == "digital";
    Rig r(kindOf(kind));
    // Both fields get the same text, so a mix-up of the two shows in the written points rather
    // than in the typed value.
    r.s.fields[Field::valueF] = r.s.fields[Field::valueE] = typed.toStdString();
    const Bytes page2 = digital ? digitalPage2(10000) : analogPage2(10000);
    // Only the analog FullCurrent sends a password between page 1 and page 3.
    if (digital || op == "FullCurrent")
      r.script({kOk, page2, pageReply(1), kOk, writeAnswer(3), kOk, kOk, writeAnswer(1)});
    else
      r.script({kOk, page2, pageReply(1), writeAnswer(3), kOk, kOk, writeAnswer(1)});
    r.s.endedBy(runOp(r, op));

    QCOMPARE(r.s.sent[0], kPassword);
    QCOMPARE(r.s.sent[1], hex("31FF23023D"));
    QCOMPARE(r.passwords(), passwords);
    QVERIFY(r.s.hasLine(line.toStdString()));
    // Of the four operations, FullCurrent alone puts up the waiting banner.
    QCOMPARE(r.s.banners, op == "FullCurrent" ? std::vector<Banner>{B::Wait} : std::vector<Banner>{});
    QCOMPARE(r.s.nondataCalls, 0);
    const auto page3 = r.pageWrite(3);
    QVERIFY(page3);
    QCOMPARE(hexOf(ByteView(*page3).subspan(13, 6)), hexOf(hex(points.toLatin1().constData())));
    QVERIFY(crc8At(*page3, kPageCrcByte));
    // The page-3 write is read with a limit of 68, so it waits out the read timeout.
    const auto at = std::find(r.s.sent.begin(), r.s.sent.end(), *page3) - r.s.sent.begin();
    QCOMPARE(r.s.readLimits.at(static_cast<std::size_t>(at)), std::size_t(68));
    if (digital) {
      // Page 2's fields, then the fixed tail (page 2's CNT is not carried).
      QVERIFY(std::equal(page3->begin() + 4, page3->begin() + 13, page2.begin() + 4));
      Bytes tail(49, 0x00);
      tail[0] = 0xFA;
      tail[2] = 0xEA;
      tail[20] = 0x40;
      QCOMPARE(hexOf(ByteView(*page3).subspan(19, 49)), hexOf(tail));
      QCOMPARE(r.s.sent.size(), std::size_t(3));  // no PageCopy
    } else {
      QCOMPARE(r.s.sent[2], hex("31FF2301DF"));
      QCOMPARE(hexOf(ByteView(*page3).first(7)), std::string("31FF2203FF0700"));
      QVERIFY(std::equal(page3->begin() + 7, page3->begin() + 13, page2.begin() + 7));
      // Calibration carries bytes 19 to 33 over unchanged, the fillers at 24 and 27 included. F2
      // overwrites 24 to 27 with fixed bytes.
      QVERIFY(std::equal(page3->begin() + 19, page3->begin() + 34, page2.begin() + 19));
      QCOMPARE(hexOf(ByteView(*page3).subspan(34, 32)), std::string(60, '0') + "AAEC");
      const uint16_t crc = crcb(ByteView(*page3).subspan(4, 62));
      // Puts the CRC-16 together from bytes 66 and 67, low byte first; it covers the 62 content
      // bytes from 4 to 65 and not the header.
      QCOMPARE(int((*page3)[66] | ((*page3)[67] << 8)), int(crc));
      QVERIFY(r.pageWrite(1));
      QCOMPARE(r.s.sent.back(), hex("31FFFFC1"));
      QCOMPARE(r.s.pauses, (std::vector<long long>{100, 100, 2000}));
    }
  }

  void typedValueRefused_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("why");
    QTest::newRow("negative") << "-1" << "меньше 0";
    // 16777216 is 0x1000000 and needs a 25th bit, while a calibration point has three bytes.
    QTest::newRow("above 24 bits") << "16777216" << "больше 16777215";
  }
  void typedValueRefused() {
    QFETCH(QString, text);
    QFETCH(QString, why);
    for (auto kind : {SensorKind::PagedDigital, SensorKind::PagedAnalog}) {
      Rig r(kind);
      r.s.fields[Field::valueE] = text.toStdString();
      r.script({kOk, digitalPage2()});
      r.s.endedBy(r.d->Emptyforced(r.s.point(Field::valueE)));
      // The text is checked before the first exchange, so not even the password goes out, although
      // replies are queued.
      QVERIFY(r.s.sent.empty());
      QVERIFY(r.s.hasLine(why.toStdString()));
      QCOMPARE(r.s.nondataCalls, 0);
    }
  }

  void wrongPasswordEndsQuietly_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("op");
    QTest::newRow("digital F2") << "digital" << "F2";
    QTest::newRow("digital FullCurrent") << "digital" << "FullCurrent";
    // Analog F2 has no row here because it reads two pages before its password, so the password
    // would not be the only frame sent.
    QTest::newRow("analog EmptyCurrent") << "analog" << "EmptyCurrent";
    QTest::newRow("analog Fullforced") << "analog" << "Fullforced";
  }
  void wrongPasswordEndsQuietly() {
    QFETCH(QString, kind);
    QFETCH(QString, op);
    Rig r(kindOf(kind));
    r.s.fields[Field::valueF] = "5000";
    r.script({Bytes{'N', 'O'}, digitalPage2()});
    r.s.endedBy(runOp(r, op));
    QCOMPARE(r.s.sent, std::vector<Bytes>{kPassword});
    // The sensor's answer appears on the console as hex, 4E 4F for NO.
    QVERIFY(r.s.hasLine("4E4F"));
    QCOMPARE(r.s.nondataCalls, 0);
    // What was sent must not be shown: no console line may contain the password's digits.
    for (const auto& l : r.s.lines) QVERIFY(l.find("61823547") == std::string::npos);
  }

  // Page 2 bytes go into page 3: a page cut short or garbled on the line writes nothing.
  void unusablePage2WritesNothing_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("op");
    QTest::addColumn<bool>("garbled");
    QTest::addColumn<QString>("line");
    for (const char* kind : {"digital", "analog"}) {
      QTest::addRow("%s EmptyCurrent, short", kind) << kind << "EmptyCurrent" << false << "калибровка не записана";
      QTest::addRow("%s EmptyCurrent, garbled", kind) << kind << "EmptyCurrent" << true << "калибровка не записана";
      QTest::addRow("%s F2, garbled", kind) << kind << "F2" << true << "параметры не записаны";
    }
  }
  void unusablePage2WritesNothing() {
    QFETCH(QString, kind);
    QFETCH(QString, op);
    QFETCH(bool, garbled);
    QFETCH(QString, line);
    const bool digital = kind == "digital";
    Rig r(kindOf(kind));
    Bytes page2 = digital ? digitalPage2() : analogPage2();
    // For digital, byte 20 lies outside the fields F2 and calibration use, so damage there also
    // makes the page unusable: the CRC-8 decides, not the affected field. The short variant loses
    // just its last byte.
    if (garbled) page2[20] ^= 0x10;
    else page2.resize(68);
    // Analog F2 is the one operation that reads page 2 before any password, so its script must not
    // start with OK.
    const bool passwordFirst = digital || op != "F2";
    if (passwordFirst) r.script({kOk});
    r.script({page2, pageReply(1), kOk, writeAnswer(3), kOk, kOk, writeAnswer(1)});
    r.s.endedBy(runOp(r, op));
    QCOMPARE(int(r.s.sent.size()), passwordFirst ? 2 : 1);  // nothing after the page-2 read
    QVERIFY(!r.pageWrite(3));
    QVERIFY(r.s.hasLine(line.toStdString()));
    // The banner says so too: a technician never reads the console.
    QVERIFY(!r.s.banners.empty());
    QCOMPARE(r.s.banners.back(), Banner::Error);
    QCOMPARE(r.s.nondataCalls, 0);
  }

  void calibrationPortFailure() {
    Rig r(SensorKind::PagedAnalog);
    r.script({kOk, analogPage2(), std::nullopt});
    r.s.endedBy(r.d->EmptyCurrent());
    // The port fails on the third exchange, the page-1 read, so nothing has been written when the
    // connection is dropped.
    QCOMPARE(r.s.nondataCalls, 1);
    QCOMPARE(r.s.sent.size(), std::size_t(3));
  }

  // ---- PageCopy and AnalogSave -------------------------------------------------------------

  void pageCopyKeepsReceivedCrcByte() {
    FakeSession s;
    Bytes page3 = pageReply(3);
    // The last byte is replaced after sealing, to show that PageCopy passes the received byte on
    // and neither corrects it nor refuses the page.
    page3.back() = 0x5A;
    s.replies = {page3, writeAnswer(2)};
    QVERIFY(PageCopy(s));
    QCOMPARE(s.sent.size(), std::size_t(2));
    QCOMPARE(s.sent[0], hex("31FF230363"));
    QCOMPARE(s.sent[1].size(), kPageFrameLength);
    QCOMPARE(hexOf(ByteView(s.sent[1]).first(4)), std::string("31FF2202"));
    QCOMPARE(int(s.sent[1].back()), 0x5A);
  }

  void pageCopyShortReplyWritesNothing() {
    FakeSession s;
    const Bytes page3 = pageReply(3);
    s.replies = {Bytes(page3.begin(), page3.begin() + 68)};
    // The result is true although nothing was written: a short page is reported on the console,
    // and false is kept for a port failure.
    QVERIFY(PageCopy(s));
    QCOMPARE(s.sent.size(), std::size_t(1));
    QVERIFY(s.hasLine("страница 2 не записана"));
    // A port failure is reported to the caller, which decides what it means.
    FakeSession failing;
    failing.replies = {std::nullopt};
    QVERIFY(!PageCopy(failing));
    QCOMPARE(failing.nondataCalls, 0);
  }

  void analogSaveUnusablePage1_data() {
    QTest::addColumn<Bytes>("page1");
    QTest::addColumn<QString>("line");
    QTest::newRow("short") << Bytes(40, 0x3E) << "прочитана не полностью";
    Bytes garbled = pageReply(1);
    // Byte 30 is ordinary page content and the length stays right, so the CRC-8 is what gives the
    // damage away.
    garbled[30] ^= 0x01;
    QTest::newRow("garbled") << garbled << "неверной контрольной суммой";
  }
  void analogSaveUnusablePage1() {
    QFETCH(Bytes, page1);
    QFETCH(QString, line);
    FakeSession s;
    const Bytes header = hex("31FF2203");
    const Bytes content(62, 0x11);
    // Without page 1 to write back, page 3 is not written either: nothing goes out.
    QCOMPARE(AnalogSave(s, header, content, page1), Outcome::DamagedReply);
    QVERIFY(s.sent.empty());
    QVERIFY(s.hasLine("страница 3 не записана"));
    QVERIFY(s.hasLine(line.toStdString()));
    QCOMPARE(s.banners, std::vector<Banner>{B::Error});
    // The refusal comes before the first pause as well as before the first frame, so the caller is
    // not kept waiting.
    QVERIFY(s.pauses.empty());
    QCOMPARE(s.nondataCalls, 0);
  }

  // The page-3 answer is told by its length alone; the two password answers before the
  // page-1 write-back are checked, as the write before them checks its own.
  void analogSaveAnswers_data() {
    QTest::addColumn<std::optional<Bytes>>("page3Answer");
    QTest::addColumn<Bytes>("secondPassword");
    QTest::addColumn<int>("flow");
    QTest::addColumn<std::size_t>("sent");
    QTest::addColumn<std::vector<Banner>>("banners");
    QTest::addColumn<QString>("line");
    // The outcomes travel through the table as int, which saves registering the enum as a column
    // type.
    const int go = int(Outcome::Done), unconfirmed = int(Outcome::Unconfirmed), refused = int(Outcome::Refused);
    // page 3, two passwords, page-1 write-back, final command
    QTest::newRow("answer as written") << std::optional<Bytes>(writeAnswer(3)) << kOk << go << std::size_t{5}
                                       << std::vector<Banner>{} << "";
    QTest::newRow("five bytes of other content") << std::optional<Bytes>(hex("3EFF2301AB")) << kOk << go
                                                 << std::size_t{5} << std::vector<Banner>{} << "";
    // Four bytes are enough for AnalogSave, whereas the digital F2 needs five. Content and CRC-8
    // are not looked at.
    QTest::newRow("without its CRC-8") << std::optional<Bytes>(hex("3EFF2203")) << kOk << go << std::size_t{5}
                                       << std::vector<Banner>{} << "";
    // Three bytes are too few to confirm page 3. The sequence still goes on to the page-1
    // write-back and the final command, five frames, and ends as Unconfirmed with the error
    // banner.
    QTest::newRow("short") << std::optional<Bytes>(hex("3EFF22")) << kOk << unconfirmed << std::size_t{5}
                           << std::vector<Banner>{B::Error} << "Запись страницы 3 не подтверждена датчиком";
    QTest::newRow("silent") << std::optional<Bytes>(Bytes{}) << kOk << unconfirmed << std::size_t{5}
                            << std::vector<Banner>{B::Error} << "Запись страницы 3 не подтверждена датчиком";
    // Page 3 and both passwords are out when the second answer is judged, hence three frames; the
    // page-1 write-back and the final command are held back.
    QTest::newRow("password refused") << std::optional<Bytes>(writeAnswer(3)) << hex("4E4F") << refused
                                      << std::size_t{3} << std::vector<Banner>{B::Error}
                                      << "Пароль не принят датчиком: страница 1 не записана";
    // Lost or garbled on the line after page 3 went out: not a refusal, and not known taken.
    QTest::newRow("password answer silent") << std::optional<Bytes>(writeAnswer(3)) << Bytes{} << unconfirmed
                                            << std::size_t{3} << std::vector<Banner>{B::Error}
                                            << "Нет ответа на пароль: страница 1 не записана";
    // An answer that is neither OK nor NO counts as garbled and ends as Unconfirmed, not as
    // Refused.
    QTest::newRow("password answer garbled") << std::optional<Bytes>(writeAnswer(3)) << hex("A7C6") << unconfirmed
                                             << std::size_t{3} << std::vector<Banner>{B::Error}
                                             << "Ответ на пароль повреждён: страница 1 не записана";
  }
  void analogSaveAnswers() {
    QFETCH(std::optional<Bytes>, page3Answer);
    QFETCH(Bytes, secondPassword);
    QFETCH(int, flow);
    QFETCH(std::size_t, sent);
    QFETCH(std::vector<Banner>, banners);
    QFETCH(QString, line);
    FakeSession s;
    // The first password is always accepted here and the row supplies the second answer, so the
    // later of the two checks is the one under test.
    s.replies = {page3Answer, kOk, secondPassword, writeAnswer(1), hex("3EFFFF0000")};
    QCOMPARE(int(AnalogSave(s, hex("31FF2203"), Bytes(62, 0x11), pageReply(1)).ending), flow);
    QCOMPARE(s.sent.size(), sent);
    QCOMPARE(s.banners, banners);
    if (!line.isEmpty()) QVERIFY(s.hasLine(line.toStdString()));
    QCOMPARE(s.nondataCalls, 0);
  }
};

// Builds a main with a QCoreApplication and no GUI, so the tests run without a display.
QTEST_GUILESS_MAIN(PagedDriverTest)
#include "test_paged_driver.moc"
