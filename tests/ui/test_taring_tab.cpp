// SPDX-License-Identifier: GPL-3.0-or-later
// The taring tab: the rows for each kind of sensor, the portion rules, the buttons, the
// graph, the analog pause that must not freeze the window, and the saved file.
#include <QDate>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>
#include <QTimer>
#include <QRegularExpression>
#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <sys/resource.h>

#include "support/unwritable_place.h"
#include "ui/form_model.h"
#include "ui/look.h"
#include "ui/taring_graph.h"
#include "ui/taring_tab.h"

using namespace tavrin;

// Drives a real TaringTab through its widgets and compares what comes out. A test scripts the
// sensor kind and reading through LinkHooks, types portion and range values into the FormModel,
// and clicks; the results come back as list rows, graph segments, console lines and recorded save
// requests. The kind and any analog range have to be set before a press, and a SaveScript
// installed before a save. The row text and percent conversion functions are also checked on their
// own, without a tab. The metatype declared here lets SensorKind travel through QTest data
// columns.
Q_DECLARE_METATYPE(tavrin::SensorKind)

namespace {

QString spaces(int n) { return QString(n, ' '); }
// Expected rows are put together from a literal run length, so a mistake in the spacing rule of
// taringRow cannot repeat itself in the expectation.
QString row(const QString& litres, int run, const QString& level) { return litres + spaces(run) + level; }

// A tab with scripted hooks: the reading and kind are what the link would report.
struct Fixture {
  // Member order matters: members are built from top to bottom, and the tab comes last because it
  // takes the model and hooks that point at the fields above it. Destruction runs the other way,
  // so the tab goes while those fields still exist.
  FormModel model;
  // Empty means that the link has no reading yet.
  std::optional<long long> reading;
  SensorKind kind = SensorKind::PagedDigital;
  QStringList lines;
  TaringTab tab{model, hooks()};

  // The lambdas read the fixture's fields at the time of each call, so a test changes what the
  // link reports just by assigning to reading or kind. They hold the fixture's address, so it must
  // not be copied or moved.
  LinkHooks hooks() {
    LinkHooks h;
    h.console = [this](const std::string& l) { lines << QString::fromStdString(l); };
    h.lastLevel = [this] { return reading; };
    h.sensorKind = [this] { return kind; };
    return h;
  }
  template <typename W = QWidget>
  W* child(const char* name) {
    // A missing widget ends the whole run through qFatal, which is why callers use the pointer
    // without a null check. The name is the widget's objectName, so renaming one in the tab breaks
    // the tests here.
    auto* w = tab.findChild<W*>(QString::fromLatin1(name));
    if (!w) qFatal("no widget %s", name);
    return w;
  }
  // Presses "Начать"/"Добавить" with this reading and portion; waits out an analog pause.
  void press(long long level, const QString& portion) {
    // Reading and portion have to be in place before the click, since the tab takes both at the
    // press.
    reading = level;
    model.setText(Field::valuePortion, portion);
    // The spy is connected before the click so that a row recorded at any moment after it is
    // caught. Waiting depends on rowPending: a refused press or a row recorded at once leaves
    // nothing to wait for, and wait() would then run its full five seconds and fail.
    QSignalSpy recorded(&tab, &TaringTab::rowRecorded);
    QTest::mouseClick(child<QPushButton>("btnPortion"), Qt::LeftButton);
    // A failed QVERIFY in a helper marks the test as failed but returns only from the helper; the
    // calling test carries on with its next line.
    if (tab.rowPending()) QVERIFY(recorded.wait(5000));
  }
  QStringList rows() {
    QStringList out;
    auto* list = child<QListWidget>("Portion_listbox");
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
  void analog(const QString& type, const QString& min, const QString& max) {
    kind = SensorKind::PagedAnalog;
    model.setText(Field::varTypeA, type);
    // The two analog types read their range from different fields: frequency from varMinI and
    // varMaxI, and any other type here is treated as current, from varMinA and varMaxA.
    const bool frequency = type == "Частотный";
    model.setText(frequency ? Field::varMinI : Field::varMinA, min);
    model.setText(frequency ? Field::varMaxI : Field::varMaxA, max);
  }
};

// Stands in for the file dialog and the warning box, so that a save runs without a modal window.
// It notes each request and returns the scripted answer, which can be changed between saves.
struct SaveScript {
  QString answer;  // the path the user picks; empty cancels
  QList<TaringTab::SaveRequest> asked;
  QStringList warnings;
  // Both callbacks keep a pointer to this script, so it has to stay alive and in place for as long
  // as the tab may save.
  void install(TaringTab& tab) {
    tab.setSaveDialog([this](QWidget*, const TaringTab::SaveRequest& r) {
      asked << r;
      return answer;
    });
    // Title and text are joined by a bar so that one string holds both; failedSave checks the
    // title by its start up to the bar.
    tab.setWarningBox([this](QWidget*, const QString& title, const QString& text) { warnings << title + "|" + text; });
  }
};

QByteArray readAll(const QString& path) {
  QFile f(path);
  // The marker keeps a file that cannot be opened apart from an empty one, which matters where an
  // empty table must still produce a file.
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll();
}

}  // namespace

// QTest runs the private slots as tests, and a slot ending in _data supplies the rows for the slot
// with the same stem. A failed check returns from its slot at once. Tests of the tab build their
// own Fixture, so no rows, readings or console lines carry over from one to the next.
class TaringTabTest : public QObject {
  Q_OBJECT

 private slots:
  // ----- rows as text, and back

  void rowFormat_data() {
    QTest::addColumn<qlonglong>("litres");
    QTest::addColumn<qlonglong>("level");
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("run");
    // The run starts at the base and shrinks by two for each litres digit after the first: 1000
    // has four digits, so base 17 gives 17 - 6 = 11 and base 13 gives 13 - 6 = 7.
    for (auto [litres, run17, run13] : {std::tuple{0LL, 17, 13}, {10LL, 15, 11}, {100LL, 13, 9},
                                        {1000LL, 11, 7}, {999999LL, 7, 3}}) {
      QTest::addRow("%lld base 17", litres) << qlonglong(litres) << 4095LL << 17 << run17;
      QTest::addRow("%lld base 13", litres) << qlonglong(litres) << 20000LL << 13 << run13;
    }
    // The run depends on the litres here, not on the level: a six-digit level still gets the full
    // 17 spaces.
    QTest::newRow("six-digit level") << 5LL << 123456LL << 17 << 17;
    // Found by fuzzing: after six-digit litres the shortest run left a short level's six
    // characters holding litres digits ("999999   5" read back as 9999 litres, level 995).
    QTest::newRow("six-digit litres, one-digit level, base 13") << 999999LL << 5LL << 13 << 5;
    // By the two-per-digit rule the run would be 13 - 10 = 3, leaving 3 + 2 = 5 characters after
    // the litres. One more space makes it six, so the last six characters hold the level and no
    // litres digit.
    QTest::newRow("six-digit litres, two-digit level, base 13") << 999999LL << 42LL << 13 << 4;
    QTest::newRow("six-digit litres, zero level, base 13") << 999999LL << 0LL << 13 << 5;
    // The boundary where no widening is needed: 13 - 8 = 5 spaces and one level digit already make
    // six characters.
    QTest::newRow("five-digit litres, one-digit level, base 13") << 99999LL << 7LL << 13 << 5;
    QTest::newRow("six-digit litres, one-digit level, base 17") << 999999LL << 5LL << 17 << 7;
  }
  void rowFormat() {
    QFETCH(qlonglong, litres);
    QFETCH(qlonglong, level);
    QFETCH(int, base);
    QFETCH(int, run);
    const auto text = taringRow(litres, level, base);
    QVERIFY(text);
    QCOMPARE(QString::fromStdString(*text), row(QString::number(litres), run, QString::number(level)));
    // The round trip is the rule that matters most: whatever taringRow agrees to write,
    // readTaringRow must return as the same two numbers.
    QCOMPARE(readTaringRow(*text), (TaringRowValues{litres, level}));
  }

  // Numbers a row cannot hold are refused rather than run together; text that is not a
  // row reads back as nothing, whatever its length.
  void rowLimits() {
    // One past the largest value in each column: 999999 is accepted above, seven digits are not.
    // Negative numbers are refused in either column.
    QVERIFY(!taringRow(1'000'000, 5, 17));
    QVERIFY(!taringRow(5, 1'000'000, 17));
    QVERIFY(!taringRow(-1, 5, 17));
    QVERIFY(!taringRow(5, -1, 13));
    // The samples cover text too short to hold both columns, letters in the litres, a sign or a
    // point inside the level, and a level with no litres before it.
    for (const char* bad : {"", "1", "123456", "12 34", "ab     1234", "0      12-4", "0      1.5", "       1234"})
      QVERIFY2(!readTaringRow(bad), bad);
  }

  void analogConversion_data() {
    QTest::addColumn<bool>("frequency");
    QTest::addColumn<qlonglong>("percent");
    QTest::addColumn<QString>("min");
    QTest::addColumn<QString>("max");
    // No row expects a negative result, so -1 is free to stand for an empty optional.
    QTest::addColumn<qlonglong>("expected");  // -1: not a number
    // Percent is placed linearly between the ends of the range, and current comes out in
    // thousandths: 4 + 50% of 16 = 12, recorded as 12000.
    QTest::newRow("current 50%") << false << 50LL << "4.0" << "20.0" << 12000LL;
    QTest::newRow("current 0%") << false << 0LL << "4.0" << "20.0" << 4000LL;
    QTest::newRow("current 100%") << false << 100LL << "4" << "20" << 20000LL;
    // Frequency is not scaled: 30 + 50% of 1970 = 1015.
    QTest::newRow("frequency 50%") << true << 50LL << "30" << "2000" << 1015LL;
    // Exact halves go to the even neighbour: 0.5 becomes 0 and 1.5 becomes 2, and likewise 4.5
    // becomes 4 and 5.5 becomes 6.
    QTest::newRow("half down to even") << true << 50LL << "0" << "1" << 0LL;
    QTest::newRow("half up to even") << true << 50LL << "0" << "3" << 2LL;
    QTest::newRow("min half to even") << true << 0LL << "4.5" << "100" << 4LL;
    QTest::newRow("min half up") << true << 0LL << "5.5" << "100" << 6LL;
    // Blanks around a number and a single leading plus are accepted in the range fields, unlike in
    // the portion field, where badPortion expects both to be refused.
    QTest::newRow("blanks") << false << 50LL << " 4.0 " << "+20" << 12000LL;
    QTest::newRow("letters") << false << 50LL << "abc" << "20" << -1LL;
    QTest::newRow("empty") << true << 50LL << "30" << "" << -1LL;
    QTest::newRow("nan") << true << 50LL << "nan" << "2000" << -1LL;
    QTest::newRow("inf") << false << 50LL << "4" << "inf" << -1LL;
    // 1e400 is beyond a double, while 1e300 on the next row is a valid double whose result does
    // not fit a long long. Both must end as no value.
    QTest::newRow("overflowing") << false << 50LL << "4" << "1e400" << -1LL;
    QTest::newRow("huge") << false << 50LL << "4" << "1e300" << -1LL;
    QTest::newRow("two signs") << true << 50LL << "+-30" << "2000" << -1LL;
  }
  void analogConversion() {
    QFETCH(bool, frequency);
    QFETCH(qlonglong, percent);
    QFETCH(QString, min);
    QFETCH(QString, max);
    QFETCH(qlonglong, expected);
    const auto v = frequency ? frequencyHertz(percent, min.toStdString(), max.toStdString())
                             : currentMicroAmps(percent, min.toStdString(), max.toStdString());
    QCOMPARE(v.value_or(-1), expected);
  }

  // ----- the tab

  void layout() {
    Fixture f;
    const struct {
      const char* name;
      QRect at;  // width 0: natural size
    } expected[] = {
        {"textLitre", {30, 10, 0, 0}},        {"textN", {130, 10, 0, 0}},
        {"Portion_listbox", {20, 40, 150, 333}}, {"scrollbar", {170, 40, 20, 333}},
        {"graf", {210, 42, 185, 180}},        {"textPortion", {210, 225, 0, 0}},
        {"Portion", {270, 225, 130, 30}},     {"Portionline", {270, 255, 130, 2}},
        {"btnPortion", {210, 265, 190, 30}},  {"btnPortionDel", {210, 305, 190, 30}},
        {"btnSaveLog", {210, 345, 190, 30}},
    };
    for (const auto& e : expected) {
      auto* w = f.child(e.name);
      // isHidden is used because the tab is never shown in these tests: isVisible is false for
      // every child of a window that is not on screen, while isHidden is true only for a widget
      // that was hidden itself.
      QVERIFY2(!w->isHidden(), e.name);
      QCOMPARE(w->pos(), e.at.topLeft());
      if (e.at.width() > 0) QCOMPARE(w->size(), e.at.size());
    }
    QCOMPARE(f.child<QLabel>("textLitre")->text(), QString("Литры"));
    QCOMPARE(f.child<QLabel>("textN")->text(), QString("N"));
    // The column heading follows the model, so a change to the field must reach the label without
    // any further call.
    f.model.setText(Field::textN, "Hz");
    QCOMPARE(f.child<QLabel>("textN")->text(), QString("Hz"));
    QCOMPARE(f.child<QLabel>("textPortion")->text(), QString("Порция:"));
    QCOMPARE(f.child<QListWidget>("Portion_listbox")->font().pointSize(), 14);
    QCOMPARE(f.child<QLineEdit>("Portion")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(f.child<QPushButton>("btnPortion")->text(), QString("Начать"));
    QCOMPARE(f.child<QPushButton>("btnPortionDel")->text(), QString("Удалить"));
    QCOMPARE(f.child<QPushButton>("btnSaveLog")->text(), QString("Сохранить"));
    // With no rows there is nothing to delete, so the button starts out grey.
    QCOMPARE(f.child<QPushButton>("btnPortionDel")->styleSheet(), theme::actionButton(theme::kGrey, theme::kGrey));
  }

  void rowsForEachKind_data() {
    QTest::addColumn<SensorKind>("kind");
    QTest::addColumn<QString>("typeA");
    QTest::addColumn<QString>("min");
    QTest::addColumn<QString>("max");
    QTest::addColumn<qlonglong>("reading");
    // The expected text shows which base each kind uses: 13 for analog current, whose levels are
    // in thousandths, and 17 for the others, analog frequency included.
    QTest::addColumn<QStringList>("rows");  // after a first press and a 10-litre portion
    QTest::newRow("Addressed") << SensorKind::Addressed << "" << "" << "" << 1300LL
                               << QStringList{row("0", 17, "1300"), row("10", 15, "1300")};
    QTest::newRow("PagedDigital") << SensorKind::PagedDigital << "" << "" << "" << 4095LL
                                  << QStringList{row("0", 17, "4095"), row("10", 15, "4095")};
    QTest::newRow("PagedAnalog current") << SensorKind::PagedAnalog << "Аналоговый" << "4.0" << "20.0" << 50LL
                                         << QStringList{row("0", 13, "12000"), row("10", 11, "12000")};
    QTest::newRow("PagedAnalog frequency") << SensorKind::PagedAnalog << "Частотный" << "30" << "2000" << 50LL
                                           << QStringList{row("0", 17, "1015"), row("10", 15, "1015")};
  }
  void rowsForEachKind() {
    QFETCH(SensorKind, kind);
    QFETCH(QString, typeA);
    QFETCH(QString, min);
    QFETCH(QString, max);
    QFETCH(qlonglong, reading);
    QFETCH(QStringList, rows);
    Fixture f;
    f.kind = kind;
    // Only the analog kind needs a range; setting it also fills in the type field that chooses
    // between current and frequency.
    if (kind == SensorKind::PagedAnalog) f.analog(typeA, min, max);
    f.press(reading, "0");
    f.press(reading, "10");
    QCOMPARE(f.rows(), rows);
    // In these tests paramL matches the number of rows and portionN the litres added so far, not
    // the last portion.
    QCOMPARE(f.tab.table().paramL(), 2);
    QCOMPARE(f.tab.table().portionN(), 10LL);
    // The shared reading is never converted in place.
    QCOMPARE(f.reading, std::optional<long long>(reading));
  }

  void noReadingYet() {
    Fixture f;
    // The unusable portion is deliberate. A bad portion would be reset to 0, as badPortion shows,
    // so finding abc untouched proves that a missing reading stops the press before the portion is
    // looked at.
    f.model.setText(Field::valuePortion, "abc");
    f.tab.addPortion();
    QVERIFY(f.rows().isEmpty());
    QCOMPARE(f.model.text(Field::valuePortion), QString("abc"));
    QCOMPARE(f.child<QPushButton>("btnPortion")->text(), QString("Начать"));
  }

  void badPortion_data() {
    QTest::addColumn<QString>("portion");
    QTest::addColumn<bool>("first");
    // Only plain digits pass: signs, a decimal point and blanks before, after or inside the number
    // are all refused.
    for (const char* p : {"", "abc", "-5", "+5", "1.5", " 5", "5 ", "1 0"}) {
      QTest::addRow("first press '%s'", p) << p << true;
      QTest::addRow("later press '%s'", p) << p << false;
    }
  }
  void badPortion() {
    QFETCH(QString, portion);
    QFETCH(bool, first);
    Fixture f;
    // One row is recorded first, because the opening press follows its own rule for the portion
    // and both cases must reject bad text.
    if (!first) f.press(1000, "0");
    const QStringList before = f.rows();
    f.press(1200, portion);
    QCOMPARE(f.rows(), before);
    // A refused portion leaves the rows alone but puts 0 back into the field, ready for a new
    // entry.
    QCOMPARE(f.child<QLineEdit>("Portion")->text(), QString("0"));
  }

  // The first press records the empty tank whatever the portion; later, 0 adds nothing.
  void zeroPortion() {
    Fixture f;
    f.press(1000, "0");
    QCOMPARE(f.rows(), QStringList{row("0", 17, "1000")});
    // The button text tells the two states apart: "Начать" while the table is empty, "Добавить"
    // once the first row is in.
    QCOMPARE(f.child<QPushButton>("btnPortion")->text(), QString("Добавить"));
    f.press(1500, "0");
    QCOMPARE(f.rows(), QStringList{row("0", 17, "1000")});
    QVERIFY(f.tab.graph().segments().empty());
  }

  void litresAddUp() {
    Fixture f;
    f.press(1000, "25");  // the first row takes no litres
    f.press(1100, "40");
    f.press(1200, "60");
    f.press(1300, "900");
    // The litres column is a running total: 0, then 40, 40 + 60 = 100, and 100 + 900 = 1000. The
    // 25 of the first press is left out.
    QCOMPARE(f.rows(), QStringList({row("0", 17, "1000"), row("40", 15, "1100"), row("100", 13, "1200"),
                                    row("1000", 11, "1300")}));
    QCOMPARE(f.tab.table().portionN(), 1000LL);
    auto* list = f.child<QListWidget>("Portion_listbox");
    // The newest row is the one selected, and the only one.
    QCOMPARE(list->selectedItems().size(), 1);
    QCOMPARE(list->selectedItems().front(), list->item(3));
  }

  // A row that could not be read back is refused, with a word on the console.
  void tooManyLitres() {
    Fixture f;
    f.press(1000, "0");
    // 999999 is the largest total that fits. The next press would make 1000000, seven digits, so
    // taringRow refuses it and the table stays at two rows.
    f.press(1100, "999999");
    f.press(1200, "1");
    QCOMPARE(f.rows().size(), 2);
    QCOMPARE(f.lines, QStringList{"Строка не помещается в таблицу"});
  }

  void deleteToEmptyAndBack() {
    Fixture f;
    auto* add = f.child<QPushButton>("btnPortion");
    auto* del = f.child<QPushButton>("btnPortionDel");
    f.press(1000, "0");
    f.press(1100, "10");
    f.press(1200, "10");
    QCOMPARE(add->styleSheet(), theme::actionButton("#008000", "#21b316"));
    QCOMPARE(del->styleSheet(), theme::actionButton("#ff6f18", "#ff2e18"));
    // Three clicks empty the table; the fourth must do nothing, leaving the count at 0 instead of
    // below it.
    for (int i = 0; i < 4; ++i) QTest::mouseClick(del, Qt::LeftButton);  // one more than there are rows
    QVERIFY(f.rows().isEmpty());
    QCOMPARE(f.tab.table().paramL(), 0);
    QCOMPARE(add->text(), QString("Начать"));
    QCOMPARE(add->styleSheet(), theme::actionButton(theme::COLOR_2, theme::kActiveBlue));
    QCOMPARE(del->styleSheet(), theme::actionButton(theme::kGrey, theme::kGrey));
    QCOMPARE(f.tab.graph().segments().size(), std::size_t(2));  // drawn lines stay
    f.press(2000, "5");
    // After emptying, the next press counts as a first press again: it records 0 litres whatever
    // the portion and draws no line, as there is no earlier row to start from.
    QCOMPARE(f.rows(), QStringList{row("0", 17, "2000")});
    QCOMPARE(f.tab.graph().segments().size(), std::size_t(2));
    f.press(2100, "5");
    QCOMPARE(f.rows().last(), row("5", 17, "2100"));
    // The new line joins only the two new rows and is added to the two old ones, giving three.
    QCOMPARE(f.tab.graph().segments().size(), std::size_t(3));
  }

  void graphSegments_data() {
    QTest::addColumn<SensorKind>("kind");
    QTest::addColumn<QString>("typeA");
    QTest::addColumn<QString>("maxD");
    // The scale is the top of the range brought to the units of the rows: 4095 gives 4.095, 2000
    // Hz gives 2, and a 20 mA maximum gives 20 because current levels are already in thousandths.
    QTest::addColumn<double>("scale");
    QTest::addColumn<QList<qlonglong>>("readings");  // three presses: 0, 100 and 200 litres
    QTest::addColumn<QList<qlonglong>>("levels");    // what the rows record
    QTest::newRow("PagedDigital") << SensorKind::PagedDigital << "" << "4095" << 4.095
                                  << QList<qlonglong>{0, 2000, 4095} << QList<qlonglong>{0, 2000, 4095};
    // Blanks and a decimal point are accepted in the typed maximum. The analog rows below put abc
    // in the same field to show that their scale comes from the analog range instead.
    QTest::newRow("Addressed, typed maximum") << SensorKind::Addressed << "" << " 1000.0 " << 1.0
                                              << QList<qlonglong>{100, 500, 1000} << QList<qlonglong>{100, 500, 1000};
    QTest::newRow("analog current") << SensorKind::PagedAnalog << "Аналоговый" << "abc" << 20.0
                                    << QList<qlonglong>{0, 50, 100} << QList<qlonglong>{4000, 12000, 20000};
    QTest::newRow("analog frequency") << SensorKind::PagedAnalog << "Частотный" << "abc" << 2.0
                                      << QList<qlonglong>{0, 50, 100} << QList<qlonglong>{30, 1015, 2000};
  }
  void graphSegments() {
    QFETCH(SensorKind, kind);
    QFETCH(QString, typeA);
    QFETCH(QString, maxD);
    QFETCH(double, scale);
    QFETCH(QList<qlonglong>, readings);
    QFETCH(QList<qlonglong>, levels);
    Fixture f;
    f.kind = kind;
    if (kind == SensorKind::PagedAnalog) {
      // Both pairs of range fields are filled, and with different numbers, so taking the range
      // from the wrong pair would change the levels and fail the comparison.
      f.analog(typeA, "4.0", "20.0");
      f.model.setText(Field::varMinI, "30");
      f.model.setText(Field::varMaxI, "2000");
    }
    f.model.setText(Field::varMaxD, maxD);
    f.press(readings[0], "0");
    f.press(readings[1], "100");
    f.press(readings[2], "100");
    const auto& s = f.tab.graph().segments();
    QCOMPARE(s.size(), std::size_t(2));
    // Level runs along x: 4095 / 5.6 / 4.095 = 178.57. Litres run up y from the bottom at 180,
    // where 100 litres lift the point by 20, giving 160 and then 140.
    const double x[] = {levels[0] / 5.6 / scale, levels[1] / 5.6 / scale, levels[2] / 5.6 / scale};
    QCOMPARE(s[0].x1, x[0]);
    QCOMPARE(s[0].y1, 180.0);
    QCOMPARE(s[0].x2, x[1]);
    QCOMPARE(s[0].y2, 160.0);
    // Each segment starts where the one before it ended, so the curve has no gaps.
    QCOMPARE(s[1].x1, x[1]);
    QCOMPARE(s[1].y1, 160.0);
    QCOMPARE(s[1].x2, x[2]);
    QCOMPARE(s[1].y2, 140.0);
    QCOMPARE(s[0].colour, kEvenSegmentColour);  // second row: green
    QCOMPARE(s[1].colour, kOddSegmentColour);   // third row: orange
    // The top of each range lands near the canvas's right edge.
    QVERIFY(qAbs(s[1].x2 - 178.57) < 0.1);

    // What the canvas shows: the axes in black and each segment in its colour.
    const QImage img = f.child("graf")->grab().toImage();
    QCOMPARE(img.pixelColor(3, 90), QColor(Qt::black));
    QCOMPARE(img.pixelColor(90, 179), QColor(Qt::black));
    QCOMPARE(img.pixelColor(3, 2), QColor(Qt::black));    // arrowhead tips
    QCOMPARE(img.pixelColor(181, 179), QColor(Qt::black));
    // The midpoint is sampled because it lies clear of the axes and of the joint where the two
    // segment colours meet.
    const auto at = [&](const GraphSegment& g) {
      return img.pixelColor(int((g.x1 + g.x2) / 2), int((g.y1 + g.y2) / 2));
    };
    QCOMPARE(at(s[0]), QColor("#008000"));
    QCOMPARE(at(s[1]), QColor("#ff6f18"));
  }

  void graphScaleFaults() {
    Fixture f;
    // Zero is a readable number but gives no usable scale, so the rows are still recorded and only
    // the line is left out. Text that is not a number, tried further down, refuses the row itself.
    f.model.setText(Field::varMaxD, "0");
    f.press(1000, "0");
    f.press(1100, "10");
    QCOMPARE(f.rows().size(), 2);  // kept, but with nothing to draw
    QVERIFY(f.tab.graph().segments().empty());
    f.model.setText(Field::varMaxD, "abc");
    f.press(1200, "10");
    QCOMPARE(f.rows().size(), 2);
  }

  // The range values are needed from the first press on; without them nothing changes.
  void analogRangeNotNumber() {
    Fixture f;
    // Only the maximum is missing. The press is turned down at once, so no row is pending and
    // press() returns without waiting.
    f.analog("Аналоговый", "4.0", "");
    f.press(50, "0");
    QVERIFY(f.rows().isEmpty());
    QCOMPARE(f.child<QPushButton>("btnPortion")->text(), QString("Начать"));
  }

  // The analog row waits a second on a timer: the window goes on working, the reading of
  // the press is the one recorded, and presses meanwhile are ignored.
  void analogPauseKeepsWindowAlive() {
    Fixture f;
    f.analog("Аналоговый", "4.0", "20.0");
    f.press(50, "0");
    f.reading = 50;
    f.model.setText(Field::valuePortion, "10");
    // Created after the first row is finished, so it counts only the row under test; the final
    // count of one depends on that.
    QSignalSpy recorded(&f.tab, &TaringTab::rowRecorded);
    // Called directly because press() would wait the pause out, and the checks that follow have to
    // run while the row is still pending.
    f.tab.addPortion();
    QVERIFY(f.tab.rowPending());
    QCOMPARE(f.rows().size(), 1);

    int ticks = 0;
    QTimer ticker;
    // The ticker can fire only while events are being processed, so its count shows whether the
    // window was alive during the pause.
    connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    // Reading and portion both change while the row waits. The recorded row must still show 10
    // litres and 50%, that is 12000, and not 20 litres or 20000.
    f.reading = 100;
    f.model.setText(Field::valuePortion, "20");
    QTest::mouseClick(f.child<QPushButton>("btnPortion"), Qt::LeftButton);
    QTest::mouseClick(f.child<QPushButton>("btnPortionDel"), Qt::LeftButton);
    QCOMPARE(f.rows().size(), 1);

    QVERIFY(recorded.wait(5000));
    QVERIFY(ticks > 0);  // events ran while the row waited
    QCOMPARE(f.rows(), QStringList({row("0", 13, "12000"), row("10", 11, "12000")}));
    QCOMPARE(f.tab.graph().segments().size(), std::size_t(1));
    // The ignored presses left nothing behind.
    QTest::qWait(1500);
    QCOMPARE(f.rows().size(), 2);
    QCOMPARE(recorded.size(), 1);
    // Once recorded, the buttons work again.
    f.tab.delPortion();
    QCOMPARE(f.rows().size(), 1);
  }

  // ----- saving

  void saveDialogRequest() {
    Fixture f;
    SaveScript script;
    script.install(f.tab);
    // The date is taken on both sides of the call, so a run that crosses midnight still matches
    // one of the two names.
    const QString before = QDate::currentDate().toString("yyyy-MM-dd");
    f.tab.savelog();
    const QString after = QDate::currentDate().toString("yyyy-MM-dd");
    QCOMPARE(script.asked.size(), 1);
    const auto& r = script.asked.front();
    QCOMPARE(r.title, QString("Сохранение таблицы калибровки датчика уровня топлива"));
    QVERIFY(r.initialName == "table" + before || r.initialName == "table" + after);
    QVERIFY(QRegularExpression("^table\\d{4}-\\d{2}-\\d{2}$").match(r.initialName).hasMatch());
    QCOMPARE(r.defaultSuffix, QString("txt"));
    QCOMPARE(r.filters, QStringList({"Text files (*.txt)", "All files (*.*)"}));
    // Cancelled: the console line only.
    QCOMPARE(f.lines, QStringList{"file not found"});
    QVERIFY(script.warnings.isEmpty());
  }

  void savedFileBytes() {
    QTemporaryDir dir;
    Fixture f;
    SaveScript script;
    script.install(f.tab);
    script.answer = dir.filePath("table.txt");
    f.tab.savelog();
    QCOMPARE(readAll(script.answer), QByteArray());  // an empty table, an empty file

    f.press(1000, "0");
    f.press(1200, "10");
    f.press(1500, "10");
    f.tab.savelog();
    // Rows are joined by a single newline with none after the last, and the spacing is the same as
    // in the list. The bytes are compared whole, so any change of line ending or padding shows up
    // here.
    const QByteArray expected = "0" + QByteArray(17, ' ') + "1000\n10" + QByteArray(15, ' ') + "1200\n20" +
                                QByteArray(15, ' ') + "1500";
    QCOMPARE(readAll(script.answer), expected);
    // Each save names its file.
    const QString saved = "Таблица тарирования сохранена в " + QDir::toNativeSeparators(script.answer);
    // The count in brackets is the number of rows written, for the empty table too.
    QCOMPARE(f.lines, QStringList({saved + " (строк: 0)", saved + " (строк: 3)"}));
    QVERIFY(script.warnings.isEmpty());
    QCOMPARE(f.rows().size(), 3);
    QCOMPARE(dir.path(), QFileInfo(script.answer).path());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"table.txt"});  // no leftovers
  }

  void failedSave() {
    QTemporaryDir dir;
    Fixture f;
    SaveScript script;
    script.install(f.tab);
    f.press(1000, "0");
    f.press(1200, "10");

    // Into a directory that does not exist.
    script.answer = dir.filePath("missing/table.txt");
    f.tab.savelog();
    QCOMPARE(f.lines, QStringList{"file not found"});
    QCOMPARE(script.warnings.size(), 1);
    // Unlike a cancelled dialog, a failed write also opens a warning that names the path and gives
    // the reason, while the console line is the same for both.
    QVERIFY(script.warnings[0].contains("missing"));
    QVERIFY2(script.warnings[0].contains("Папка не существует."), qPrintable(script.warnings[0]));

    // A write that fails part way (file size limit: works even for root) must leave the
    // earlier file as it was.
    script.answer = dir.filePath("earlier.txt");
    {
      // The inner block closes the file, which flushes "old" to disk before the save is tried.
      QFile earlier(script.answer);
      QVERIFY(earlier.open(QIODevice::WriteOnly));
      earlier.write("old");
    }
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the file size limit raises SIGXFSZ, which by default ends the process. Ignoring
    // it makes the write return an error that the save can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Eight bytes are far less than the two rows, which take 22 + 1 + 21 = 44, so the write starts
    // and then fails. Only the soft limit is lowered, which allows it to be raised again without
    // privileges.
    small.rlim_cur = 8;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    f.tab.savelog();
    // The limit and the handler apply to the whole process, so they are put back before the
    // checks: a failed QCOMPARE returns at once and would leave later tests under the small limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(readAll(script.answer), QByteArray("old"));
    QCOMPARE(f.lines, QStringList({"file not found", "file not found"}));
    QCOMPARE(script.warnings.size(), 2);
    QVERIFY(script.warnings[1].startsWith("Сохранение таблицы калибровки датчика уровня топлива|"));
    QVERIFY(script.warnings[1].contains("earlier.txt"));
    QVERIFY2(script.warnings[1].contains("Запись прервана"), qPrintable(script.warnings[1]));
    // Nothing but the earlier file may remain, so a partly written file must not be left beside
    // it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"earlier.txt"});
    QCOMPARE(f.rows().size(), 2);  // the table is kept for another try
  }

  // A place that cannot take the table: the earlier file (or the FIFO, the device) stays as
  // it was, the technician is told why, and the table is kept for another try.
  void failedSaveLeavesWhatWasThere_data() { test::UnwritablePlace::addRows(); }
  void failedSaveLeavesWhatWasThere() {
    TAVRIN_UNWRITABLE_PLACE(place, "table.txt");
    Fixture f;
    SaveScript script;
    script.install(f.tab);
    // Five rows: the first press gives 0 litres and the other four add 1 each, ending at 4 litres
    // with readings from 1000 to 1004.
    for (int i = 0; i < 5; ++i) f.press(1000 + i, "1");
    script.answer = place.path();
    // The path passed to the callback is not needed, because the script already returns
    // place.path() as the chosen file.
    place.attempt([&](const QString&) { f.tab.savelog(); });
    QCOMPARE(f.lines, QStringList{"file not found"});
    QCOMPARE(script.warnings.size(), 1);
    QVERIFY2(script.warnings[0].contains(reason), qPrintable(script.warnings[0]));
    QCOMPARE(place.damage(), QString());
    QCOMPARE(f.rows().size(), 5);
  }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TaringTabTest)
#include "test_taring_tab.moc"
