// SPDX-License-Identifier: GPL-3.0-or-later
// The calibration tab: its layout in both modes, the checks of "Установить" and what each
// press queues, and the points computed from the probe length.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "logic/calibration.h"
#include "ui/calibration_tab.h"
#include "ui/form_model.h"

using namespace tavrin;

// Drives a real calibration tab on a real form model, with a recorder standing where the link and
// the console would be. A test fills the model, presses a button or calls the tab's handler, then
// compares the recorded console lines, reasons, tasks and points, and the entries, with its row.
// Each test and each data row builds a fresh fixture, so neither the mode nor the records carry
// over. Expected points come from whole-number arithmetic kept apart from the tab's own
// calculation. The point enum is declared as a metatype here, ahead of the table that stores it in
// a column.
Q_DECLARE_METATYPE(tavrin::CalibrationPoint)

namespace {

// Records what the tab asks of the link and the console.
struct Recorder {
  QStringList lines;
  QStringList reasons;
  QStringList tasks;
  // Grows in step with tasks, one entry per queued task, so the same index in both lists describes
  // one request. A task sent without a typed value leaves nullopt here.
  std::vector<std::optional<long long>> points;  // each task's typed point
  // The hooks capture this recorder's address, so it must stay where it is and outlive whatever
  // holds them.
  LinkHooks hooks() {
    LinkHooks h;
    h.trouble = [this](const std::string& line) { reasons << QString::fromStdString(line); };
    h.addTask = [this](const TaskRequest& t) {
      // The name is passed with its length, so the conversion does not rely on a terminating zero
      // after it.
      tasks << QString::fromLatin1(taskName(t.task).data(), qsizetype(taskName(t.task).size()));
      points.push_back(t.point);
    };
    h.console = [this](const std::string& line) { lines << QString::fromStdString(line); };
    return h;
  }
};

// Round half to even of num / den in whole numbers, to hold the doubles to.
long long exactRounded(long long num, long long den) {
  const long long q = num / den, r = num % den;
  if (2 * r > den || (2 * r == den && q % 2 != 0)) return q + 1;
  return q;
}

// Member order matters: the tab is built last, from a reference to the model and hooks pointing
// into the recorder, and is destroyed first, while both still exist.
struct Fixture {
  FormModel model;
  Recorder rec;
  CalibrationTab tab{model, rec.hooks()};

  // Finds a widget by object name and type. A missing one ends the whole test program through
  // qFatal, so callers can use the result without a null check.
  template <typename W = QWidget>
  W* child(const char* name) {
    auto* w = tab.findChild<W*>(QString::fromLatin1(name));
    if (!w) qFatal("no widget %s", name);
    return w;
  }
  // Clicks the checkbox when the mode differs from the one wanted, so a repeated call changes
  // nothing. The console lines are cleared afterwards, so that the toggle's own message does not
  // count in what a test compares; reasons, tasks and points are kept.
  void setEdit(bool on) {
    if (model.flag(Field::Varedit) != on) QTest::mouseClick(child<QCheckBox>("edit_checkbutton"), Qt::LeftButton);
    rec.lines.clear();
  }
};

}  // namespace

class CalibrationTabTest : public QObject {
  Q_OBJECT

 private slots:
  void layout_data() {
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QRect>("geometry");  // width 0: a label of nine characters
    struct W {
      const char* name;
      QRect at;
      // Used as bits: the row for normal mode tests bit 1, the row for edit mode bit 2, and 3
      // passes both.
      int modes;  // 1 normal, 2 edit, 3 both
    };
    const W widgets[] = {
        {"textFull", {60, 60, 0, 0}, 3},         {"Full", {157, 60, 240, 30}, 3},
        {"LabellineF", {140, 90, 260, 2}, 3},    {"btnFullCurrent", {210, 100, 190, 30}, 1},
        {"textEmpty", {60, 170, 0, 0}, 3},       {"Empty", {160, 170, 240, 30}, 3},
        {"LabellineE", {140, 200, 260, 2}, 3},   {"btnEmptyCurrent", {210, 210, 190, 30}, 3},
        {"edit_checkbutton", {210, 260, 150, 30}, 3}, {"textLength", {60, 290, 0, 0}, 3},
        {"length", {157, 290, 240, 30}, 3},      {"lengthlineE", {140, 320, 260, 2}, 3},
        {"btnCalculate", {210, 330, 190, 30}, 2},
    };
    // Thirteen widgets in two modes give 26 rows. btnFullCurrent, with modes 1, is expected
    // visible in normal mode (1 & 1) and hidden in edit mode (1 & 2 = 0).
    for (bool edit : {false, true})
      for (const W& w : widgets)
        QTest::addRow("%s/%s", edit ? "edit" : "normal", w.name)
            << edit << QString::fromLatin1(w.name) << bool(w.modes & (edit ? 2 : 1)) << w.at;
  }
  void layout() {
    QFETCH(bool, edit);
    QFETCH(QString, name);
    QFETCH(bool, visible);
    QFETCH(QRect, geometry);
    Fixture f;
    // Into edit mode and, for normal mode, back out: the layout must follow both ways.
    f.setEdit(true);
    // For an edit row this is a no-op; for a normal row it is the second click, which leaves edit
    // mode again.
    f.setEdit(edit);
    // Looked up directly rather than through child(), so a missing widget fails its own row and
    // the other rows still run.
    auto* w = f.tab.findChild<QWidget*>(name);
    QVERIFY(w);
    // The fixture never shows the tab, so isVisible() would be false for every child. isHidden()
    // tells whether the widget itself was hidden.
    QCOMPARE(!w->isHidden(), visible);
    QCOMPARE(w->pos(), geometry.topLeft());
    if (geometry.width() > 0) {
      QCOMPARE(w->size(), geometry.size());
    } else {
      // Label sizes depend on the font the machine supplies, so the expected size is computed from
      // the label's own metrics instead of fixed pixels.
      const QFontMetrics fm(w->font());
      QCOMPARE(w->size(), QSize(9 * fm.averageCharWidth(), fm.height()));
    }
  }

  void texts() {
    Fixture f;
    QCOMPARE(f.child<QLabel>("textFull")->text(), QString("Полный:"));
    QCOMPARE(f.child<QLabel>("textEmpty")->text(), QString("Пустой:"));
    QCOMPARE(f.child<QLabel>("textLength")->text(), QString("Длина:"));
    QCOMPARE(f.child<QPushButton>("btnFullCurrent")->text(), QString("Установить"));
    QCOMPARE(f.child<QPushButton>("btnEmptyCurrent")->text(), QString("Установить"));
    QCOMPARE(f.child<QPushButton>("btnCalculate")->text(), QString("Рассчитать"));
    QCOMPARE(f.child<QCheckBox>("edit_checkbutton")->text(), QString("Редактировать"));
    QVERIFY(!f.child<QCheckBox>("edit_checkbutton")->isChecked());
    for (const char* e : {"Full", "Empty", "length"}) {
      auto* edit = f.child<QLineEdit>(e);
      QVERIFY(!edit->hasFrame() && !edit->isReadOnly());
      // The mask drops the vertical alignment bits, which a line edit also carries.
      QCOMPARE(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
      QCOMPARE(edit->font().family(), QString("Arial"));
      QCOMPARE(edit->font().pointSize(), 12);
    }
    // Entries show the model both ways.
    f.model.setText(Field::valueF, "123");
    QCOMPARE(f.child<QLineEdit>("Full")->text(), QString("123"));
    // The keys are typed into an entry that starts out empty, so the model must hold exactly these
    // two digits.
    QTest::keyClicks(f.child<QLineEdit>("Empty"), "45");
    QCOMPARE(f.model.text(Field::valueE), QString("45"));
  }

  // Each toggle says which mode it entered, once.
  void toggleSaysMode() {
    Fixture f;
    // The box is clicked directly because setEdit() would clear the very lines this test compares.
    auto* box = f.child<QCheckBox>("edit_checkbutton");
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(f.rec.lines, QStringList({"Режим редактирования калибровки ON", "Режим редактирования калибровки OFF"}));
    QVERIFY(!f.model.flag(Field::Varedit));
  }

  void calibrationChecks_data() {
    QTest::addColumn<bool>("edit");
    QTest::addColumn<CalibrationPoint>("point");
    QTest::addColumn<QString>("empty");
    QTest::addColumn<QString>("full");
    QTest::addColumn<QStringList>("reasons");  // told as reasons, after the edit-flag line
    QTest::addColumn<QStringList>("tasks");
    const QString notBelow = "Пустой больше Полного!";
    const QString over = "превышение допустимого значения!";
    // In edit mode either point queues both tasks, Full first; in normal mode a press queues the
    // one task of its own point.
    const QStringList forced{"Fullforced", "Emptyforced"};
    for (bool edit : {false, true}) {
      const char* m = edit ? "edit" : "normal";
      for (auto point : {CalibrationPoint::Full, CalibrationPoint::Empty}) {
        const char* p = point == CalibrationPoint::Full ? "full" : "empty";
        const QStringList valid =
            edit ? forced : QStringList{point == CalibrationPoint::Full ? "FullCurrent" : "EmptyCurrent"};
        // Empty must be strictly below Full, so equal values are refused as well.
        QTest::addRow("%s/%s/equal", m, p) << edit << point << "30000" << "30000" << QStringList{notBelow}
                                           << QStringList{};
        QTest::addRow("%s/%s/empty above", m, p) << edit << point << "30001" << "30000" << QStringList{notBelow}
                                                 << QStringList{};
        // The limit itself is refused: 16000000 gives the reason, while 15999999 in a later row is
        // accepted.
        QTest::addRow("%s/%s/full at limit", m, p) << edit << point << "100" << "16000000" << QStringList{over}
                                                   << QStringList{};
        // Here Empty is still below Full, so the order check has nothing to say and the limit
        // gives the one reason.
        QTest::addRow("%s/%s/both at limit", m, p) << edit << point << "16000000" << "16000001"
                                                   << QStringList{over} << QStringList{};
        QTest::addRow("%s/%s/below limit", m, p) << edit << point << "100" << "15999999" << QStringList{}
                                                 << valid;
        QTest::addRow("%s/%s/sign and blanks", m, p) << edit << point << " +100 " << "\t200" << QStringList{}
                                                     << valid;
        // Text that is not a whole number queues nothing and gives no reason; the decimal and
        // empty rows expect the same.
        QTest::addRow("%s/%s/letters", m, p) << edit << point << "abc" << "200" << QStringList{} << QStringList{};
        QTest::addRow("%s/%s/decimal", m, p) << edit << point << "100" << "200.5" << QStringList{}
                                             << QStringList{};
        QTest::addRow("%s/%s/empty entry", m, p) << edit << point << "" << "200" << QStringList{}
                                                 << QStringList{};
      }
    }
  }
  void calibrationChecks() {
    QFETCH(bool, edit);
    QFETCH(CalibrationPoint, point);
    QFETCH(QString, empty);
    QFETCH(QString, full);
    QFETCH(QStringList, reasons);
    QFETCH(QStringList, tasks);
    Fixture f;
    f.setEdit(edit);
    f.model.setText(Field::valueE, empty);
    f.model.setText(Field::valueF, full);
    // Called directly because edit mode hides the Full button, so a click could not stand for the
    // edit rows of that point.
    f.tab.calibration(point);
    // Each call writes the edit flag to the console, also when the values are then refused.
    QCOMPARE(f.rec.lines, QStringList{edit ? "1" : "0"});
    QCOMPARE(f.rec.reasons, reasons);
    QCOMPARE(f.rec.tasks, tasks);
    // Nothing on the screen changes.
    QCOMPARE(f.model.text(Field::valueE), empty);
    QCOMPARE(f.model.text(Field::valueF), full);
  }

  // The buttons reach the handler with their own row.
  void buttonsQueue() {
    Fixture f;
    f.model.setText(Field::valueE, "100");
    f.model.setText(Field::valueF, "200");
    QTest::mouseClick(f.child<QPushButton>("btnFullCurrent"), Qt::LeftButton);
    QTest::mouseClick(f.child<QPushButton>("btnEmptyCurrent"), Qt::LeftButton);
    QCOMPARE(f.rec.tasks, QStringList({"FullCurrent", "EmptyCurrent"}));
    // In normal mode the tasks carry no typed point, although the form holds 100 and 200.
    QCOMPARE(f.rec.points, (std::vector<std::optional<long long>>{std::nullopt, std::nullopt}));
    f.setEdit(true);
    // setEdit() clears the console lines alone, so the two tasks of normal mode and their points
    // are dropped here.
    f.rec.tasks.clear();
    f.rec.points.clear();
    QTest::mouseClick(f.child<QPushButton>("btnEmptyCurrent"), Qt::LeftButton);
    QCOMPARE(f.rec.tasks, QStringList({"Fullforced", "Emptyforced"}));
    // The points go with the tasks as the form held them at the press.
    f.model.setText(Field::valueF, "999");
    QCOMPARE(f.rec.points, (std::vector<std::optional<long long>>{200, 100}));
  }

  void calculation_data() {
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("line");        // console, empty for none
    QTest::addColumn<QString>("lengthAfter");
    QTest::addColumn<QString>("empty");       // "old": unchanged
    QTest::addColumn<QString>("full");
    const QString shortLine = "Длина меньше 15см не допустима";
    QTest::newRow("14") << "14" << "" << "14" << "20427" << "30193";
    // Empty is (42355 * 23 + 1041155) / 80 = 25191.5, and the tie goes to the even 25192.
    QTest::newRow("23, empty ties up") << "23" << "" << "23" << "25192" << "40073";
    // Full is (175635 * 31 + 2372035) / 160 = 48854.5, and the tie goes to the even 48854.
    QTest::newRow("31, full ties down") << "31" << "" << "31" << "29427" << "48854";
    QTest::newRow("39, empty ties down") << "39" << "" << "39" << "33662" << "57636";
    QTest::newRow("100") << "100" << "" << "100" << "65958" << "124597";
    QTest::newRow("13") << "13" << shortLine << "0" << "old" << "old";
    QTest::newRow("negative") << "-40" << shortLine << "0" << "old" << "old";
    // Too long a length is replaced by 100 but nothing is computed in that press, so both points
    // stay as they were.
    QTest::newRow("150") << "150" << "Длина больше 100см не рассчитывается" << "100" << "old" << "old";
    // Text that does not read as a whole number ends like a length that is too short: the same
    // line, and 0 in the entry.
    QTest::newRow("letters") << "abc" << shortLine << "0" << "old" << "old";
    QTest::newRow("decimal point") << "39.5" << shortLine << "0" << "old" << "old";
    QTest::newRow("empty") << "" << shortLine << "0" << "old" << "old";
    // An accepted length is left as typed, blanks and sign included; the entry is rewritten when a
    // length is refused.
    QTest::newRow("blanks and sign") << " +39 " << "" << " +39 " << "33662" << "57636";
  }
  void calculation() {
    QFETCH(QString, length);
    QFETCH(QString, line);
    QFETCH(QString, lengthAfter);
    QFETCH(QString, empty);
    QFETCH(QString, full);
    Fixture f;
    f.setEdit(true);
    // A value no calculation can produce, so an untouched entry is told apart from a computed one.
    f.model.setText(Field::valueE, "old");
    f.model.setText(Field::valueF, "old");
    f.model.setText(Field::lengthFUEL, length);
    QTest::mouseClick(f.child<QPushButton>("btnCalculate"), Qt::LeftButton);
    QCOMPARE(f.rec.lines, line.isEmpty() ? QStringList{} : QStringList{line});
    QCOMPARE(f.child<QLineEdit>("length")->text(), lengthAfter);
    QCOMPARE(f.child<QLineEdit>("Empty")->text(), empty);
    QCOMPARE(f.child<QLineEdit>("Full")->text(), full);
    // Calculating fills the form and queues no write to the sensor; that takes a press of
    // "Установить".
    QVERIFY(f.rec.tasks.isEmpty());
  }

  // 150 is brought back to 100; a second press computes for it.
  void tooLongThenAgain() {
    Fixture f;
    f.model.setText(Field::lengthFUEL, "150");
    // The first call just corrects the length to 100; the points come from the second.
    f.tab.calculation_Full_Empty();
    f.tab.calculation_Full_Empty();
    QCOMPARE(f.model.text(Field::valueE), QString("65958"));
    QCOMPARE(f.model.text(Field::valueF), QString("124597"));
  }

  // Every accepted length against whole-number arithmetic, ties included.
  void everyLengthExact() {
    for (long long L = kShortestProbe; L <= kLongestProbe; ++L) {
      // The same lines scaled to whole numbers: Empty rises by 42355 / 80 = 529.4375 per unit of
      // length, Full by 175635 / 160 = 1097.71875. Nothing is rounded before the final division,
      // so ties are recognised exactly.
      const CalibrationPair expected{exactRounded(42355 * L + 1041155, 80), exactRounded(175635 * L + 2372035, 160)};
      QCOMPARE(pointsForProbeLength(L), expected);
    }
  }
};

// Makes the application object that widgets need before any fixture is built. The moc include
// after it is required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(CalibrationTabTest)
#include "test_calibration_tab.moc"
