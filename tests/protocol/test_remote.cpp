// SPDX-License-Identifier: GPL-3.0-or-later
// Remote configuration strings: the request text built from the form, and the pasted
// reply text decoded into the lines of its message box.
#include <QTest>

#include "protocol/addressed/remote.h"

using namespace tavrin;
using namespace tavrin::addressed;

// Makes the enum storable in a QVariant, so it can be a column type in decode_data() and be
// fetched by type in decode(). The macro has to stand at global scope, hence the full name.
Q_DECLARE_METATYPE(tavrin::Outcome::Ending)

namespace {

// The length is passed explicitly, so the view needs no terminating zero. Both helpers go through
// UTF-8, which keeps the Cyrillic texts intact in either direction.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string ss(const QString& s) { return s.toStdString(); }

// These four depend on the order of kRemoteRequestTypes: the rows below expect entries 0 to 3 to
// give F0, EC, ED and F2 after the address byte.
const QString kStatusType = qs(kRemoteRequestTypes[0]);
const QString kFullType = qs(kRemoteRequestTypes[1]);
const QString kEmptyType = qs(kRemoteRequestTypes[2]);
const QString kSettingsType = qs(kRemoteRequestTypes[3]);

// The worked example: address 2, flags 0x80 (byte 20), mode 0x00 (byte 22).
const QString kExample = "3E02F01D6419722000001F43000017580000530080000002";

// The example with one byte replaced.
QString withByte(int index, const QString& hex) {
  // A byte takes two characters, so byte 22 is characters 44 and 45. The hex argument must be
  // exactly two digits, or the record is no longer 48 characters long and its later bytes shift.
  QString s = kExample;
  return s.replace(index * 2, 2, hex);
}

QStringList exampleLines() {
  return {"Сетевой адрес = 2",         "Диапазон 1 - 4095",           "Не Частотный",
          "Термокомпенсация включена", "Фильтрация = Отключена",      "Калибровка \"Полный\" = 22551",
          "Калибровка \"Пустой\" = 17183", "Режим авто геренрации отключен"};
}

// The list is taken by value, so the caller's example stays unchanged for the next variant. Each
// index must lie within the list, 0 to 7 for the example.
QStringList withLines(QStringList lines, std::initializer_list<std::pair<int, QString>> changes) {
  for (const auto& [i, text] : changes) lines[i] = text;
  return lines;
}

}  // namespace

// Qt Test pairs each slot with the one of the same name plus _data and runs it once per row. The
// values of a row must follow the order and types of the columns added above it.
class RemoteTest : public QObject {
  Q_OBJECT

 private slots:
  void createZapr_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("flags");   // NewVarD, NewvarT, NewvarG as "DTG" of 0/1
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");  // the request text after; it was "OLD" before
    const QString max = "Максимальная";
    QTest::newRow("status to 1") << kStatusType << "1" << "" << "000" << max << "3101F0C5";
    QTest::newRow("status to 255") << kStatusType << "255" << "" << "000" << max << "31FFF080";
    QTest::newRow("address empty") << kStatusType << "" << "" << "000" << max << "OLD";
    QTest::newRow("address 0") << kStatusType << "0" << "" << "000" << max << "OLD";
    QTest::newRow("address 256") << kStatusType << "256" << "" << "000" << max << "OLD";
    QTest::newRow("address letters") << kStatusType << "abc" << "" << "000" << max << "OLD";
    QTest::newRow("address negative") << kStatusType << "-1" << "" << "000" << max << "OLD";
    QTest::newRow("no type") << "" << "1" << "5" << "000" << max << "00";
    QTest::newRow("full, empty level") << kFullType << "1" << "" << "000" << max << "00";
    // A number outside 0 to 4294967295 gives the text "00", as an empty level does, whereas a
    // level that is not a number leaves the old text in place.
    QTest::newRow("full, 4294967296") << kFullType << "1" << "4294967296" << "000" << max << "00";
    QTest::newRow("full, negative") << kFullType << "1" << "-1" << "000" << max << "00";
    QTest::newRow("full, not a number") << kFullType << "1" << "12a" << "000" << max << "OLD";
    QTest::newRow("full, 4294967295") << kFullType << "1" << "4294967295" << "000" << max
                                      << "3101EC5AA53CFFFFFFFFDA";
    QTest::newRow("full, 0") << kFullType << "255" << "0" << "000" << max << "31FFEC5AA53C0000000059";
    // 1000 is 0x3E8, sent as 00 00 03 E8. The calibrations in a reply run the other way, low byte
    // first.
    QTest::newRow("empty, 1000 big-endian") << kEmptyType << "1" << "1000" << "000" << max
                                            << "3101ED5AA53C000003E86A";
    // The two settings bytes, 90 and 85, follow the fixed 5A A5 3C. The decode row for mode 0x85
    // reads the same second byte back as the minimal filter.
    QTest::newRow("settings 0x90 0x85") << kSettingsType << "1" << "" << "101" << "Минимальная"
                                        << "3101F25AA53C90858B";
    QTest::newRow("settings at start 0x00 0x8F") << kSettingsType << "1" << "" << "000" << max
                                                 << "3101F25AA53C008F36";
    QTest::newRow("settings, unknown filter") << kSettingsType << "1" << "" << "000" << "Любая" << "OLD";
  }
  void createZapr() {
    QFETCH(QString, type);
    QFETCH(QString, address);
    QFETCH(QString, level);
    QFETCH(QString, flags);
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    // The form is filled by position, so the three flag characters must stay in the order of its
    // fields; "101" sets the first and the third.
    RemoteRequestForm form{ss(type), ss(address), ss(level), flags[0] == '1', flags[1] == '1', flags[2] == '1',
                           ss(filter)};
    const RemoteRequest r = CreateZapr(form);
    // A missing text means the form keeps what it showed. "OLD" stands for that and cannot be
    // confused with a request, since it is not hex.
    QCOMPARE(qs(r.text.value_or("OLD")), expected);
    // Stops the test here on an empty log, because front() and back() below need at least one
    // entry.
    QVERIFY(!r.console.empty());
    QCOMPARE(qs(r.console.front()), "IP=" + address);
    if (r.text) QCOMPARE(qs(r.console.back()), expected);
  }

  void decode_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<Outcome::Ending>("outcome");
    QTest::addColumn<QString>("text");      // of the message box
    QTest::addColumn<QStringList>("lines");  // decoded lines, empty when not decoded
    const QStringList example = exampleLines();
    // The message box shows the lines joined by line breaks, with none after the last.
    const auto decoded = [](const QStringList& lines) { return lines.join('\n'); };
    const QString noStart = " Не найдено начало пакета! формат 3E";
    // The message quotes the example itself, so a change to kExample changes this expected text
    // too.
    const QString tooShort = "Длина пакета должна быть 48 символов! пример:\n" + kExample;
    const QString notHex = qs(kNotHexText);
    const QString error = "ошибка";

    QTest::newRow("worked example") << kExample << Outcome::Done << decoded(example) << example;
    // The piece begins at the first 3E and ends after 48 characters, so the second 3E in the tail
    // has no effect.
    QTest::newRow("text before and after") << "ответ: " + kExample + " 3E конец" << Outcome::Done
                                           << decoded(example) << example;
    QTest::newRow("hex digits in lower case after 3E")
        << "3E" + kExample.mid(2).toLower() << Outcome::Done << decoded(example) << example;
    QTest::newRow("lower-case 3e not found") << kExample.toLower() << Outcome::BadInput << noStart
                                             << QStringList{};
    QTest::newRow("empty") << "" << Outcome::BadInput << noStart << QStringList{};
    QTest::newRow("47 characters") << kExample.left(47) << Outcome::BadInput << tooShort << QStringList{};
    // The first 3E starts the piece even when a whole record follows later.
    QTest::newRow("early 3E cuts the piece") << "3E01 " + kExample.left(40) << Outcome::BadInput
                                             << tooShort << QStringList{};
    QTest::newRow("not hex") << kExample.left(47) + "G" << Outcome::BadInput << notHex << QStringList{};
    // The blank replaces a digit instead of being added, which keeps the length at 48 and gets
    // past the length check to the hex check.
    QTest::newRow("blank inside") << kExample.left(20) + " " + kExample.mid(21) << Outcome::BadInput
                                  << notHex << QStringList{};
    // Characters are counted, not bytes: 46 Cyrillic letters make 48 characters.
    QTest::newRow("48 characters, Cyrillic") << "3E" + QString(46, QChar(0x0416)) << Outcome::BadInput
                                             << notHex << QStringList{};
    // In UTF-8 this text takes 2 + 45 * 2 = 92 bytes, so a count of bytes would not report it as
    // too short.
    QTest::newRow("47 characters, Cyrillic") << "3E" + QString(45, QChar(0x0416)) << Outcome::BadInput
                                             << tooShort << QStringList{};

    const auto variant = [&](const char* name, int byte, const char* hex, QStringList lines) {
      QTest::newRow(name) << withByte(byte, hex) << Outcome::Done << decoded(lines) << lines;
    };
    variant("mode 0x0A", 22, "0A", withLines(example, {{3, "Термокомпенсация включена"}, {4, "Фильтрация = Средняя"}}));
    variant("mode 0x85", 22, "85", withLines(example, {{3, "Термокомпенсация отключена"}, {4, "Фильтрация = Минимальная"}}));
    variant("mode 0x8F", 22, "8F", withLines(example, {{3, "Термокомпенсация отключена"}, {4, "Фильтрация = Максимальная"}}));
    // An unknown low nibble spoils both lines, although the high nibble 8 is known from 0x85. The
    // next row shows the reverse is not so: with 0x3F the filter is still decoded.
    variant("mode 0x87", 22, "87", withLines(example, {{3, error}, {4, error}}));
    variant("mode 0x3F, unknown thermal nibble", 22, "3F",
            withLines(example, {{3, error}, {4, "Фильтрация = Максимальная"}}));
    // Byte 20 is matched as a whole value, not bit by bit: 0x10 and 0x04 are each known below, yet
    // their sum turns all three lines into the error text.
    variant("flags 0x14", 20, "14", withLines(example, {{1, error}, {2, error}, {7, error}}));
    variant("flags 0x10", 20, "10",
            withLines(example, {{1, "Диапазон 1 - 1023"}, {7, "Режим авто геренрации запущен"}}));
    variant("flags 0x04", 20, "04", withLines(example, {{1, "Диапазон 1 - 1023"}, {2, "Частотный"}}));
    variant("flags 0x84", 20, "84", withLines(example, {{2, "Частотный"}}));
    variant("address 0xFF", 1, "FF", withLines(example, {{0, "Сетевой адрес = 255"}}));
    // Only the low byte changes, so the value becomes 0x58FF = 22783.
    variant("full, low byte first", 14, "FF", withLines(example, {{5, "Калибровка \"Полный\" = 22783"}}));
  }
  void decode() {
    QFETCH(QString, pasted);
    QFETCH(Outcome::Ending, outcome);
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    const DecodedReply r = Decode(ss(pasted));
    QCOMPARE(r.outcome.ending, outcome);
    // The title is the same for every row, including those that end in BadInput.
    QCOMPARE(qs(r.title), QString("Текущие настройки"));
    QCOMPARE(qs(r.text), text);
    QStringList got;
    for (const auto& l : r.lines) got << qs(l);
    // For rejected input the expected list is empty, so no partly decoded lines may be left in the
    // reply.
    QCOMPARE(got, lines);
    QVERIFY(!r.console.empty());
    // The log starts with the pasted text as it came, before the piece is cut out of it.
    QCOMPARE(qs(r.console.front()), pasted);
  }

};

// No application object is created, which is enough here because the tests only handle strings.
// The moc include after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(RemoteTest)
#include "test_remote.moc"
