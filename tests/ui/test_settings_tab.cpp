// SPDX-License-Identifier: GPL-3.0-or-later
// The settings tab: its four layouts, what changes with the sensor kind, the output-type
// selector of analog sensors, and values kept while their fields are hidden.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <array>

#include "ui/form_model.h"
#include "ui/settings_tab.h"

using namespace tavrin;

// Builds a SettingsTab over a fresh FormModel in each test, finds its widgets by object name and
// compares them with the table kExpected or with literal values. The layout is switched through
// changeintrf. Text runs both ways between model and widgets, so a test either writes the model
// and reads the widget, or sends keys and clicks and reads the model back. Slots ending in _data
// fill the rows on which the slot of the same name is run. Sensor kinds travel in those rows,
// which is why the enum is declared as a metatype here, ahead of the first addColumn<SensorKind>.
Q_DECLARE_METATYPE(tavrin::SensorKind)

namespace {

// x, y and, where the size is fixed, width and height; w == 0 means natural size.
struct At {
  // A negative x marks a widget as hidden: layouts_data turns x >= 0 into the visible flag. A
  // shown widget can therefore not be listed at a negative x.
  int x = -1, y = 0, w = 0, h = 0;
};
// Keeps the default x of -1, so the cell reads as "hidden in this layout".
constexpr At no{};

// The index into at is the numeric value of SensorKind, because layouts_data casts the column
// number to the enum. Reordering the enum without the columns would check positions against the
// wrong layout.
struct Row {
  const char* name;
  std::array<At, 4> at;  // start, Addressed, PagedDigital, PagedAnalog
};

// Repeats one cell for the four layouts. With two arguments, as in all(20, 250), w and h stay 0
// and the natural size is expected; all(140, 250, 260, 30) fixes the size as well.
template <typename... A>
constexpr std::array<At, 4> all(A... a) {
  return {{At{a...}, At{a...}, At{a...}, At{a...}}};
}

// The tab's layouts as the technician's manual draws them.
// clang-format off
const Row kExpected[] = {
    {"textIP",              {{{10, 50}, {10, 50}, {10, 50}, no}}},
    {"IP",                  {{{140, 50, 260, 30}, {140, 50, 260, 30}, {140, 50, 260, 30}, no}}},
    {"Labellineip",         {{{140, 80, 260, 2}, {140, 80, 260, 2}, {140, 80, 260, 2}, no}}},
    {"textTypeA",           {{no, no, no, {20, 50}}}},
    {"optionTypeA",         {{no, no, no, {235, 51, 165, 30}}}},
    {"Labelline21",         {{no, no, no, {235, 51, 165, 2}}}},
    {"Labelline22",         {{no, no, no, {235, 50, 2, 29}}}},
    {"Labelline20",         {{no, no, no, {235, 79, 165, 2}}}},
    {"DiapasonN1",          {{{18, 90}, {18, 90}, no, no}}},
    {"DiapasonN2",          {{{18, 130}, {18, 130}, no, no}}},
    {"thermalCompensation", {{{18, 170}, {18, 170}, no, no}}},
    {"Frequency",           {{{200, 170}, {200, 170}, no, no}}},
    {"dataGeneration",      {{{18, 210}, {18, 210}, no, no}}},
    {"textMaxD",            {{no, no, {20, 90}, {20, 90}}}},
    {"MaxD",                {{no, no, {235, 90, 165, 30}, {235, 90, 165, 30}}}},
    {"Labelline17",         {{no, no, {235, 120, 165, 2}, {235, 120, 165, 2}}}},
    {"textMinD",            {{no, no, {20, 130}, {20, 130}}}},
    {"MinD",                {{no, no, {235, 130, 165, 30}, {235, 130, 165, 30}}}},
    {"Labelline18",         {{no, no, {235, 160, 165, 2}, {235, 160, 165, 2}}}},
    {"textAutoGentype",     {{no, no, {20, 170}, no}}},
    {"optionTypeAutoGen",   {{no, no, {235, 170, 165, 30}, no}}},
    {"Labelline12",         {{no, no, {235, 169, 165, 3}, no}}},
    {"Labelline13",         {{no, no, {235, 169, 2, 30}, no}}},
    {"Labelline11",         {{no, no, {235, 197, 165, 2}, no}}},
    {"textAutoGenint",      {{no, no, {20, 210}, no}}},
    {"AutoGenint",          {{no, no, {235, 210, 165, 30}, no}}},
    {"Labelline19",         {{no, no, {235, 240, 165, 2}, no}}},
    {"RezPodtCheckbutton",  {{no, no, no, no}}},  // analog output at start: hidden
    {"textFilter",          all(20, 250)},
    {"option",              all(140, 250, 260, 30)},
    {"Labelline3",          all(140, 250, 260, 2)},
    {"Labelline4",          all(140, 250, 2, 28)},
    {"Labelline1",          all(140, 278, 260, 2)},
    {"textspeedcom",        {{no, no, {10, 290}, no}}},
    {"optionCOMSpeed",      {{no, no, {140, 290, 260, 30}, no}}},
    {"Labelline16",         {{no, no, {140, 290, 260, 2}, no}}},
    {"Labelline15",         {{no, no, {140, 290, 2, 30}, no}}},
    {"Labelline14",         {{no, no, {140, 318, 260, 2}, no}}},
    {"btnInstall",          all(112, 330, 190, 30)},
};
// clang-format on

const char* kindName(SensorKind k) {
  // There is no default label, so a compiler can warn when an enumerator is added but not handled
  // here.
  switch (k) {
    case SensorKind::NONE: return "start";
    case SensorKind::Addressed: return "Addressed";
    case SensorKind::PagedDigital: return "PagedDigital";
    case SensorKind::PagedAnalog: return "PagedAnalog";
  }
  return "?";
}

// Each layout is reached from a different one, so no layout relies on the one before.
SensorKind previous(SensorKind k) {
  switch (k) {
    case SensorKind::Addressed: return SensorKind::PagedAnalog;
    case SensorKind::PagedDigital: return SensorKind::Addressed;
    case SensorKind::PagedAnalog: return SensorKind::PagedDigital;
    // NONE is its own predecessor. changeintrf(NONE) leaves the current layout in place, so coming
    // from another kind would test that kind's positions instead of the start layout.
    default: return SensorKind::NONE;
  }
}

// Keeps the order of the box, so comparing the result checks the order of the items as well as
// their texts.
QStringList items(QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

// The order counts: one step down from 19200 has to land on 9600 in speedPickSetsTheSpeedOnly.
const QStringList kFiveSpeeds = {"115200", "57600", "38400", "19200", "9600"};

}  // namespace

// Model and tab are locals of each slot, with the model declared first: locals are destroyed in
// reverse order, so the model outlives the tab that works on it.
class SettingsTabTest : public QObject {
  Q_OBJECT

  template <typename W = QWidget>
  static W* child(SettingsTab& tab, const char* name) {
    // The search matches both name and type, so a widget of another class under this name also
    // gives null. qFatal ends the whole run, since callers use the pointer at once.
    auto* w = tab.findChild<W*>(QString::fromLatin1(name));
    if (!w) qFatal("no widget %s", name);
    return w;
  }

 private slots:
  // Makes one test row per widget and layout, tagged for example "Addressed/IP", so a failure
  // names the widget and the layout it went wrong in.
  void layouts_data() {
    QTest::addColumn<SensorKind>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QRect>("geometry");  // width 0: natural size
    for (int column = 0; column < 4; ++column) {
      const auto kind = static_cast<SensorKind>(column);
      for (const Row& row : kExpected) {
        const At& a = row.at[static_cast<std::size_t>(column)];
        // A hidden cell becomes visible = false with QRect(-1, 0, 0, 0); layouts() returns before
        // it looks at that rectangle.
        QTest::addRow("%s/%s", kindName(kind), row.name)
            << kind << QString::fromLatin1(row.name) << (a.x >= 0) << QRect(a.x, a.y, a.w, a.h);
      }
    }
  }
  // Enters the layout by way of another kind, so a position or a visible widget left behind by
  // that kind shows up as a failure. Hidden widgets are checked for being hidden and nothing more;
  // shown ones for position and then for size, by one of three rules.
  void layouts() {
    QFETCH(SensorKind, kind);
    QFETCH(QString, name);
    QFETCH(bool, visible);
    QFETCH(QRect, geometry);
    FormModel model;
    SettingsTab tab(model, {});
    tab.changeintrf(previous(kind));
    tab.changeintrf(kind);
    auto* w = tab.findChild<QWidget*>(name);
    QVERIFY(w);
    // The tab itself is not shown in this test, so isVisible would be false for every child.
    // isHidden reports the child's own state and works without a window.
    QCOMPARE(!w->isHidden(), visible);
    if (!visible) return;
    QCOMPARE(w->pos(), geometry.topLeft());
    // For IP the row holds 140, 50, 260, 30: the position must be (140, 50) and the size 260 by
    // 30. QCOMPARE expands to a single statement, which lets the else follow without braces.
    if (geometry.width() > 0) QCOMPARE(w->size(), geometry.size());
    else if (name == "textIP" || name == "textspeedcom") {
      // Fifteen average characters wide, one line high, text centred.
      const QFontMetrics fm(w->font());
      // Computed from the label's own font, so the expectation follows the metrics of the machine
      // that runs the test instead of a fixed pixel count.
      QCOMPARE(w->size(), QSize(15 * fm.averageCharWidth(), fm.height()));
      QVERIFY(qobject_cast<QLabel*>(w)->alignment() & Qt::AlignHCenter);
    } else QCOMPARE(w->size(), w->sizeHint());
  }

  // The same widget objects serve every layout, once each.
  void widgetsCreatedOnce() {
    FormModel model;
    SettingsTab tab(model, {});
    // findChildren returns hidden widgets too, so each name must exist right after construction,
    // whatever the layout, and may not be used twice.
    for (const Row& row : kExpected)
      QCOMPARE(tab.findChildren<QWidget*>(QString::fromLatin1(row.name)).size(), 1);
    // Lines and strips lie on top of the widget they decorate.
    const auto kids = tab.children();
    // Qt paints siblings in the order of children(), the last one on top, so a smaller index lies
    // underneath. In the reverse order the field would cover its line.
    QVERIFY(kids.indexOf(child(tab, "option")) < kids.indexOf(child(tab, "Labelline3")));
    QVERIFY(kids.indexOf(child(tab, "IP")) < kids.indexOf(child(tab, "Labellineip")));
  }

  void look() {
    FormModel model;
    SettingsTab tab(model, {});
    // A combo box can hold widgets of its own, such as its popup list. Looking at direct children
    // keeps those out of the font check.
    for (auto* w : tab.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      // The prefix also covers Labellineip, so the line strips are left out as a group.
      if (w->objectName().startsWith("Labelline")) continue;
      QVERIFY2(w->font().family() == "Arial" && w->font().pointSize() == 12, qPrintable(w->objectName()));
    }
    for (auto* e : tab.findChildren<QLineEdit*>()) {
      QVERIFY(!e->hasFrame());
      // The mask drops the vertical flags, so the check depends on the horizontal alignment alone.
      QCOMPARE(e->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    }
    for (auto* c : tab.findChildren<QComboBox*>()) QVERIFY(!c->isEditable());
  }

  // Nothing is called between construction and the checks, so this pins down what the user sees
  // before a sensor kind is known.
  void startValues() {
    FormModel model;
    SettingsTab tab(model, {});
    QVERIFY(child<QRadioButton>(tab, "DiapasonN2")->isChecked());
    QVERIFY(!child<QRadioButton>(tab, "DiapasonN1")->isChecked());
    for (auto* box : tab.findChildren<QCheckBox*>()) QVERIFY(!box->isChecked());
    QCOMPARE(child<QComboBox>(tab, "option")->currentText(), QString("Максимальная"));
    QCOMPARE(child<QComboBox>(tab, "optionTypeA")->currentText(), QString("Аналоговый"));
    QCOMPARE(child<QComboBox>(tab, "optionTypeAutoGen")->currentText(), QString("Нет"));
    // The box is hidden in the start layout but already holds the five speeds; the Addressed kind
    // later narrows the list to one.
    QCOMPARE(items(child<QComboBox>(tab, "optionCOMSpeed")), kFiveSpeeds);
    QCOMPARE(child<QComboBox>(tab, "optionCOMSpeed")->currentText(), QString("19200"));
    QCOMPARE(child<QLabel>(tab, "textIP")->text(), QString("Сетевой адрес:"));
    QCOMPARE(tab.layoutKind(), SensorKind::NONE);
  }

  // What else the kind sets besides positions, each reached from another kind.
  void kindSettings_data() {
    // The model holds the speed 57600 in each row. Where the box is expected to show 19200, it has
    // to differ from the stored value without changing it.
    QTest::addColumn<SensorKind>("from");
    QTest::addColumn<SensorKind>("to");
    QTest::addColumn<QStringList>("speeds");
    QTest::addColumn<QString>("speed");  // current item; VarComSpeed is 57600
    QTest::addColumn<QString>("maxCaption");
    QTest::addColumn<QString>("minCaption");
    const QString startMax = "Максимальное показание:", startMin = "Минимальное показание:";
    const QString digitalMax = "Максимальное показание:\n(1000 - 4095)";
    const QString digitalMin = "Минимальное показание:\n(0 - 4094)";
    // PagedAnalog leaves the five speeds alone, so it is the step to Addressed that cuts the list
    // down to 19200.
    QTest::newRow("Addressed after PagedAnalog")
        << SensorKind::PagedAnalog << SensorKind::Addressed << QStringList{"19200"} << "19200" << startMax << startMin;
    // The list grows back from one entry to five, and the box returns to 57600, which the model
    // kept while the box showed 19200.
    QTest::newRow("PagedDigital after Addressed")
        << SensorKind::Addressed << SensorKind::PagedDigital << kFiveSpeeds << "57600" << digitalMax << digitalMin;
    // Hidden speed box and captions keep what they had until the sensor fills them.
    QTest::newRow("PagedAnalog after PagedDigital")
        << SensorKind::PagedDigital << SensorKind::PagedAnalog << kFiveSpeeds << "57600" << digitalMax << digitalMin;
    // Same target as the row above but another result, 19200 instead of 57600: what shows depends
    // on the kind before, because PagedAnalog sets neither speeds nor captions.
    QTest::newRow("PagedAnalog after Addressed")
        << SensorKind::Addressed << SensorKind::PagedAnalog << QStringList{"19200"} << "19200" << startMax << startMin;
    QTest::newRow("NONE changes nothing") << SensorKind::Addressed << SensorKind::NONE << QStringList{"19200"}
                                          << "19200" << startMax << startMin;
  }
  void kindSettings() {
    QFETCH(SensorKind, from);
    QFETCH(SensorKind, to);
    QFETCH(QStringList, speeds);
    QFETCH(QString, speed);
    QFETCH(QString, maxCaption);
    QFETCH(QString, minCaption);
    FormModel model;
    // Differs from the start value 19200, so a box that fell back to its start value would be
    // noticed. It is set before the tab exists, so the tab must also cope with a value that is
    // already there.
    model.setText(Field::VarComSpeed, "57600");
    SettingsTab tab(model, {});
    tab.changeintrf(from);
    tab.changeintrf(to);
    // After NONE the tab must still report the earlier kind.
    QCOMPARE(tab.layoutKind(), to == SensorKind::NONE ? from : to);
    auto* box = child<QComboBox>(tab, "optionCOMSpeed");
    QCOMPARE(items(box), speeds);
    QCOMPARE(box->currentText(), speed);
    QCOMPARE(model.text(Field::VarComSpeed), QString("57600"));  // the kind never changes the value
    QCOMPARE(child<QLabel>(tab, "textMaxD")->text(), maxCaption);
    QCOMPARE(child<QLabel>(tab, "textMinD")->text(), minCaption);
  }

  // The selector copies the stored range of the picked output only when the user picks;
  // a fill from the sensor setting varTypeA leaves the range fields alone.
  void chengeTypeA_data() {
    QTest::addColumn<QString>("filled");  // varTypeA as the sensor fill left it
    QTest::addColumn<int>("key");         // the user's pick in the selector
    QTest::addColumn<QString>("maxD");
    QTest::addColumn<QString>("minD");
    QTest::addColumn<QString>("maxCaption");
    QTest::addColumn<QString>("minCaption");
    QTest::addColumn<bool>("pullUp");
    // Key Down moves from "Аналоговый" to "Частотный". The limits stored in varMaxI and varMinI,
    // 2000 and 30, must land in MaxD and MinD, and the pull-up box must appear.
    QTest::newRow("pick frequency") << "Аналоговый" << int(Qt::Key_Down) << "2000" << "30"
                                    << "Максимальное показание:\n(100 - 2000)"
                                    << "Минимальное показание:\n(30 - 1900)" << true;
    // Key Up goes the other way. The limits are copied as text, so "20.0" and "4.0" keep their
    // decimals.
    QTest::newRow("pick current") << "Частотный" << int(Qt::Key_Up) << "20.0" << "4.0"
                                  << "Максимальное показание:\n(5 - 20)" << "Минимальное показание:\n(0 - 15)"
                                  << false;
  }
  // Works in three stages on one tab: typing into MaxD, a program change of varTypeA, then a key
  // press in the selector. The first two leave the markers "123" and "fill max", which an unwanted
  // copy would overwrite.
  void chengeTypeA() {
    QFETCH(QString, filled);
    QFETCH(int, key);
    QFETCH(QString, maxD);
    QFETCH(QString, minD);
    QFETCH(QString, maxCaption);
    QFETCH(QString, minCaption);
    QFETCH(bool, pullUp);
    FormModel model;
    SettingsTab tab(model, {});
    tab.changeintrf(SensorKind::PagedAnalog);
    // The four limits all differ, so copying from the wrong pair, or swapping maximum and minimum,
    // cannot pass.
    model.setText(Field::varMaxA, "20.0");
    model.setText(Field::varMinA, "4.0");
    model.setText(Field::varMaxI, "2000");
    model.setText(Field::varMinI, "30");
    model.setText(Field::textMaxD, "fill max");
    model.setText(Field::textMinD, "fill min");
    auto* maxEdit = child<QLineEdit>(tab, "MaxD");
    auto* minEdit = child<QLineEdit>(tab, "MinD");
    // Selecting first makes the typed digits replace the old text instead of joining it.
    maxEdit->selectAll();
    QTest::keyClicks(maxEdit, "123");
    QCOMPARE(model.text(Field::varMaxD), QString("123"));

    // A program step sets the type: the selector follows, nothing is copied.
    model.setText(Field::varTypeA, filled);
    auto* selector = child<QComboBox>(tab, "optionTypeA");
    QCOMPARE(selector->currentText(), filled);
    QCOMPARE(model.text(Field::varMaxD), QString("123"));
    QCOMPARE(model.text(Field::varMinD), QString("0"));
    QCOMPARE(model.text(Field::textMaxD), QString("fill max"));
    auto* rez = child(tab, "RezPodtCheckbutton");
    // Unlike the ranges, the pull-up box follows the type on a program change too.
    QCOMPARE(!rez->isHidden(), filled == "Частотный");

    QTest::keyClick(selector, Qt::Key(key));
    // Makes sure the key really moved the selection, so the checks below look at the result of a
    // pick.
    QVERIFY(selector->currentText() != filled);
    QCOMPARE(model.text(Field::varMaxD), maxD);
    QCOMPARE(model.text(Field::varMinD), minD);
    // Model and line edits are both compared, so a copy that reached just one of them fails.
    QCOMPARE(maxEdit->text(), maxD);
    QCOMPARE(minEdit->text(), minD);
    QCOMPARE(child<QLabel>(tab, "textMaxD")->text(), maxCaption);
    QCOMPARE(child<QLabel>(tab, "textMinD")->text(), minCaption);
    QCOMPARE(!rez->isHidden(), pullUp);
    // kExpected lists this box as hidden in the analog layout, where the output starts as analog,
    // so its place is checked here.
    if (pullUp) QCOMPARE(rez->pos(), QPoint(20, 210));
    // The stored ranges themselves stay.
    QCOMPARE(model.text(Field::varMaxA), QString("20.0"));
    QCOMPARE(model.text(Field::varMinI), QString("30"));
  }

  // The pull-up box belongs to the analog layout only, whatever the output type.
  void pullUpOnlyInAnalogLayout() {
    FormModel model;
    // Frequency output is set before a layout is chosen: the type alone must not bring the box up
    // in the start layout.
    model.setText(Field::varTypeA, "Частотный");
    SettingsTab tab(model, {});
    auto* rez = child(tab, "RezPodtCheckbutton");
    QVERIFY(rez->isHidden());
    tab.changeintrf(SensorKind::PagedAnalog);
    QVERIFY(!rez->isHidden());
    tab.changeintrf(SensorKind::PagedDigital);
    QVERIFY(rez->isHidden());
  }

  // Checks both directions on one tab: the pick goes from the box into VarComSpeed, and a later
  // model change comes back into the box.
  void speedPickSetsTheSpeedOnly() {
    FormModel model;
    SettingsTab tab(model, {});
    tab.changeintrf(SensorKind::PagedDigital);
    auto* box = child<QComboBox>(tab, "optionCOMSpeed");
    QTest::keyClick(box, Qt::Key_Down);  // 19200 -> 9600
    QCOMPARE(model.text(Field::VarComSpeed), QString("9600"));
    // The window's label changes when the settings are written, not at the pick.
    QCOMPARE(model.text(Field::textComSpeed), QString("19200"));
    // A fill from the sensor moves the box.
    model.setText(Field::VarComSpeed, "38400");
    QCOMPARE(box->currentText(), QString("38400"));
  }

  // Values are entered in two layouts, then PagedAnalog hides both fields, then each layout is
  // visited again. Widgets and model are both read at the end, so a value cleared on hiding or
  // rebuilt empty would be caught.
  void typedValuesSurviveHiding() {
    FormModel model;
    SettingsTab tab(model, {});
    tab.changeintrf(SensorKind::Addressed);
    auto* ip = child<QLineEdit>(tab, "IP");
    // Typed without selecting first: the expected "17" holds because the field starts empty.
    QTest::keyClicks(ip, "17");
    child<QRadioButton>(tab, "DiapasonN1")->click();
    child<QCheckBox>(tab, "thermalCompensation")->click();
    tab.changeintrf(SensorKind::PagedDigital);
    auto* interval = child<QLineEdit>(tab, "AutoGenint");
    QTest::keyClicks(interval, "5");
    tab.changeintrf(SensorKind::PagedAnalog);
    QVERIFY(ip->isHidden());
    QVERIFY(interval->isHidden());
    tab.changeintrf(SensorKind::Addressed);
    QCOMPARE(ip->text(), QString("17"));
    QVERIFY(child<QRadioButton>(tab, "DiapasonN1")->isChecked());
    QVERIFY(child<QCheckBox>(tab, "thermalCompensation")->isChecked());
    tab.changeintrf(SensorKind::PagedDigital);
    QCOMPARE(interval->text(), QString("5"));
    QCOMPARE(model.text(Field::valueIP), QString("17"));
    // The model keeps choices as text: picking DiapasonN1 gives varD "1", and the ticked
    // compensation box gives varT "1".
    QCOMPARE(model.text(Field::varD), QString("1"));
    QCOMPARE(model.text(Field::varT), QString("1"));
    QCOMPARE(model.text(Field::varAutoGenint), QString("5"));
  }

  // The second constructor argument is the task behind the button; tests that do not press it pass
  // an empty one. Expecting exactly one call also catches a click connected twice.
  void installButtonCallsTheTask() {
    FormModel model;
    int calls = 0;
    SettingsTab tab(model, [&calls] { ++calls; });
    auto* install = child<QPushButton>(tab, "btnInstall");
    QCOMPARE(install->text(), QString("Установить"));
    QTest::mouseClick(install, Qt::LeftButton);
    QCOMPARE(calls, 1);
  }
};

// Creates the QApplication that widgets need. The moc file is included below because the Q_OBJECT
// class is defined in this .cpp and not in a header.
QTEST_MAIN(SettingsTabTest)
#include "test_settings_tab.moc"
