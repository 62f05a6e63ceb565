// SPDX-License-Identifier: GPL-3.0-or-later
// The service tab: its two modes and the fields of each request type, values kept across
// mode changes, the port chooser, the restore button, and the request and reply strings
// driven through the tab's own widgets.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <array>

#include "connection/qt_serial_port.h"
#include "protocol/codec.h"
#include "sim/addressed_sensor.h"
#include "ui/form_model.h"
#include "ui/service_tab.h"

using namespace tavrin;

// Lets SensorKind travel inside a QVariant, which is how the data table of restoreColour hands its
// columns to QFETCH. The macro specialises a Qt template, so it stands at global scope and ahead
// of the first use.
Q_DECLARE_METATYPE(tavrin::SensorKind)

namespace {

// x, y and, where the size is fixed, width and height; w == 0 means natural size.
struct At {
  // The default x of -1 marks a widget that is absent in a mode; layouts_data takes x >= 0 as
  // "placed". Real positions therefore have to be non-negative.
  int x = -1, y = 0, w = 0, h = 0;
};
// Fills the column of the mode in which a widget is hidden: textCOM has this as its remote place,
// so each remote state expects it hidden.
constexpr At no{};

// Where each widget sits in local and in remote mode, and which request types show it
// ("" for every remote widget; S status, F full, E empty, C settings change).
struct Expect {
  // The widget's objectName, which Rig::child looks up. A name the tab does not have stops the
  // test program instead of failing one row.
  const char* name;
  At local;
  // Several decorating lines serve both modes and are moved, not swapped: Labelline3 goes from y
  // 110 to y 100, and LabellineP from 140,250 to 14,330.
  At remote;
  const char* types = "";
};

// The tab as the technician's manual draws it.
// clang-format off
const Expect kExpected[] = {
    {"remoteCheckbutton",      {60, 40, 250, 30},   {60, 40, 250, 30}},
    {"textCOM",                {60, 110},           no},
    {"optionfw",               {140, 110, 260, 30}, no},
    {"Labelline3",             {140, 110, 260, 2},  {140, 100, 260, 2}},
    {"Labelline4",             {140, 110, 2, 30},   {140, 100, 2, 30}},
    {"Labelline1",             {140, 138, 260, 2},  {250, 90, 150, 2}},
    {"btnInstallCOM",          {195, 160, 100, 30}, no},
    {"btnInstall",             {300, 160, 100, 30}, no},
    {"LabelPass",              {60, 220},           no},
    {"e",                      {157, 220, 200, 30}, no},
    {"LabellineP",             {140, 250, 260, 2},  {14, 330, 386, 2}},
    {"btnInstallFrimware",     {112, 330, 190, 30}, no},
    {"textIPforGen",           no,                  {5, 70}},
    {"IPforGen",               no,                  {250, 65, 150, 30}},
    {"textListZapr",           no,                  {5, 100}},
    {"optionZapr",             no,                  {140, 100, 260, 30}},
    {"Labelline5",             no,                  {140, 128, 260, 2}},
    {"LabelStr",               no,                  {5, 280}},
    {"StrZaprEntry",           no,                  {14, 300, 386, 30}},
    {"btnGeneration",          no,                  {112, 345, 190, 30}},
    {"DecodeStr",              no,                  {5, 180},            "S"},
    {"DecodeEntry",            no,                  {14, 200, 386, 30},  "S"},
    {"Decodeline",             no,                  {14, 230, 386, 2},   "S"},
    {"btnDecode",              no,                  {112, 245, 190, 30}, "S"},
    {"NewlevelText",           no,                  {140, 140},          "FE"},
    {"NewlevelEntry",          no,                  {250, 140, 150, 30}, "FE"},
    {"Labelline6",             no,                  {250, 165, 150, 2},  "FE"},
    {"NewDiapasonN1",          no,                  {18, 135},           "C"},
    {"NewDiapasonN2",          no,                  {18, 170},           "C"},
    {"NewthermalCompensation", no,                  {18, 205},           "C"},
    {"NewdataGeneration",      no,                  {255, 205},          "C"},
    {"NewtextFilter",          no,                  {20, 245},           "C"},
    {"Newoption",              no,                  {140, 245, 260, 27}, "C"},
    {"NewLabelline8",          no,                  {140, 245, 260, 2},  "C"},
    {"NewLabelline9",          no,                  {140, 245, 2, 25},   "C"},
    {"NewLabelline7",          no,                  {140, 270, 260, 2},  "C"},
};
// clang-format on

const QStringList kTypes = {"Текущие настройки и сотояние", "Установить полный", "Установить пустой",
                            "Изменение настроек"};
constexpr char kTypeLetters[] = "SFEC";

// This is 48 characters long, the length the decoder's message asks for. The decode rows cut or
// alter it to reach one error at a time, and the "too short" message quotes it whole.
const QString kExample = "3E02F01D6419722000001F43000017580000530080000002";

// A tab whose message boxes are recorded instead of shown.
class RecordingTab : public ServiceTab {
 public:
  using ServiceTab::ServiceTab;
  // Both lists grow by one entry per message box, so equal indexes belong to the same box, and
  // comparing against a one-element list also proves that no second box came.
  QStringList titles, texts;

 protected:
  // Opens nothing and returns at once, so a press that ends in a message comes straight back to
  // the test, which then compares the two lists.
  void showMessage(const QString& title, const QString& text) override {
    titles << title;
    texts << text;
  }
};

// A tab with its model, console and hooks.
struct Rig {
  // The order of these members matters: they are initialised from top to bottom, and the tab's
  // initialiser uses the model and the hooks. On destruction the tab goes first, while the model,
  // console and counter it may still reach are alive.
  FormModel model;
  QStringList console;
  int refreshes = 0;
  RecordingTab tab{model, hooks()};

  // Runs while the Rig is still being built, before the tab exists. The lambdas keep the Rig's
  // address and touch just console and refreshes, which are initialised by then.
  LinkHooks hooks() {
    LinkHooks h;
    h.console = [this](const std::string& line) { console << QString::fromStdString(line); };
    h.refreshPorts = [this] { ++refreshes; };
    return h;
  }

  // Finds a widget by objectName and type. A wrong name or a wrong W ends the program through
  // qFatal, so callers can use the result without a null check; QVERIFY would not do here, as it
  // returns without a value.
  template <typename W = QWidget>
  W* child(const QString& name) {
    auto* w = tab.findChild<W*>(name);
    if (!w) qFatal("no widget %s", qPrintable(name));
    return w;
  }
  // A click sends the same signals as the user's mouse; setChecked would leave out clicked().
  void toggleRemote() { child<QCheckBox>("remoteCheckbutton")->click(); }
  // The user picks an item of a read-only combo box.
  void pick(const QString& box, const QString& item) {
    auto* c = child<QComboBox>(box);
    // The match is on the whole text, and -1 means the item is missing. Stopping here keeps a
    // misspelt item from silently clearing the selection through setCurrentIndex(-1).
    const int i = c->findText(item);
    if (i < 0) qFatal("no item %s", qPrintable(item));
    c->setCurrentIndex(i);
    // Qt keeps activated() for choices made by the user, and setCurrentIndex does not send it, so
    // it is sent by hand. It also goes out when the item was already current, which lets a test
    // choose the same type again.
    emit c->activated(i);
  }
  // The index runs from 0 to 3 in the order of kTypes; the digits in the steps of layouts_data are
  // these same indexes.
  void chooseType(int type) { pick("optionZapr", kTypes[type]); }
  void type(const QString& entry, const QString& text) {
    auto* e = child<QLineEdit>(entry);
    // As if typed or pasted: the edit signal fires, Cyrillic included.
    e->selectAll();
    // Replaces the selected text, so the field ends up holding this text alone. That matters where
    // a field is filled twice, as NewlevelEntry is in remoteRoundTrip. setText would not send
    // textEdited().
    e->insert(text);
  }
  void press(const QString& button) { child<QPushButton>(button)->click(); }
};

// One widget's state as layoutOf records it. Two snapshots are equal when name, geometry and
// hidden flag all agree.
struct Snapshot {
  QString name;
  // An empty rectangle for a hidden widget, so a position left over from the other mode does not
  // count as a difference.
  QRect geometry;
  bool hidden;
  bool operator==(const Snapshot&) const = default;
};

// What the user sees: each widget shown or not, and where the shown ones are.
QList<Snapshot> layoutOf(QWidget& tab) {
  // The list follows the order of the tab's children, which is also their stacking order, so
  // comparing two layouts notices a widget raised or lowered as well as one moved.
  QList<Snapshot> out;
  // Direct children leave out the inner parts of combo boxes. The test is isHidden, not isVisible,
  // because a child of a tab that has not been shown is not visible even when its own flag says
  // shown.
  for (auto* w : tab.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    out.append({w->objectName(), w->isHidden() ? QRect() : w->geometry(), w->isHidden()});
  return out;
}

}  // namespace

namespace QTest {
// Makes a failed comparison of layouts readable: a differing element prints as, for example,
// "btnInstall 300,160 100x30 shown". It has to be declared before the first QCOMPARE that needs
// it.
template <>
char* toString(const Snapshot& s) {
  // QTest frees the returned text with delete[], so it has to be a heap copy such as qstrdup
  // makes, not a pointer into the temporary QString.
  return qstrdup(qPrintable(QString("%1 %2,%3 %4x%5 %6")
                                .arg(s.name)
                                .arg(s.geometry.x())
                                .arg(s.geometry.y())
                                .arg(s.geometry.width())
                                .arg(s.geometry.height())
                                .arg(s.hidden ? "hidden" : "shown")));
}
}  // namespace QTest

// Qt Test runs the private slots in order. A slot ending in _data fills a table, and the slot of
// the same name without that ending runs once per row. Each run builds its own Rig, so no typed
// value, chosen type or console line carries over from one row to the next.
class ServiceTabTest : public QObject {
  Q_OBJECT

 private slots:
  // Every widget in every state the user can reach: each state is driven through the
  // check box and the type chooser.
  void layouts_data() {
    QTest::addColumn<QString>("steps");  // R toggles remote mode, a digit chooses that type
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QRect>("geometry");
    // One reachable state: the steps that lead to it and what they should leave on show. The
    // remote flag and the letter are written out by hand, not worked out from the steps, so that
    // the steps are checked against them.
    struct State {
      const char* label;
      const char* steps;
      bool remote;
      char letter;  // the type whose fields show, 0 for none
    };
    // Some states differ only in their route. "R13" passes through type 1 and must leave no field
    // of it behind; "R3RR" turns remote mode off and on and must come back with no type's fields,
    // although type 3 was chosen before.
    const State states[] = {
        {"start", "", false, 0},
        {"remote", "R", true, 0},
        {"status", "R0", true, 'S'},
        {"forced full", "R1", true, 'F'},
        {"forced empty", "R2", true, 'E'},
        {"settings", "R3", true, 'C'},
        {"settings after full", "R13", true, 'C'},
        {"status after settings", "R30", true, 'S'},
        {"off and on keeps no type field", "R3RR", true, 0},
        {"off after a type", "R1R", false, 0},
    };
    for (const State& s : states) {
      // Each state is crossed with each widget, so a failing row names both, as in
      // "settings/Newoption", and one misplaced widget does not hide another.
      for (const Expect& e : kExpected) {
        const bool typed = e.types[0] != 0;
        const At a = s.remote ? e.remote : e.local;
        // The test of s.letter has to come before strchr: searching for 0 finds the string's
        // terminator and would report every typed widget as shown. For "settings after full",
        // Newoption has x 140 and types "C", and the letter is 'C', so it is expected;
        // NewlevelEntry has "FE" and is not.
        const bool visible = a.x >= 0 && (!typed || (s.letter && strchr(e.types, s.letter)));
        QTest::addRow("%s/%s", s.label, e.name)
            << s.steps << QString::fromLatin1(e.name) << visible << QRect(a.x, a.y, a.w, a.h);
      }
    }
  }
  void layouts() {
    QFETCH(QString, steps);
    QFETCH(QString, name);
    QFETCH(bool, visible);
    QFETCH(QRect, geometry);
    Rig r;
    // The steps are played in order on a fresh tab: "R13" toggles remote mode, then chooses type
    // 1, then type 3.
    for (QChar step : steps) {
      if (step == 'R') r.toggleRemote();
      else r.chooseType(step.digitValue());
    }
    auto* w = r.child(name);
    // The tab is not shown in this test, so isVisible() would be false for all its children;
    // isHidden() reads the widget's own flag.
    QCOMPARE(!w->isHidden(), visible);
    // A hidden widget has no expected place, and its row may carry the x of -1, so there is
    // nothing more to compare.
    if (!visible) return;
    QCOMPARE(w->pos(), geometry.topLeft());
    // A width of 0 in the table means natural size, which depends on font and style, so the widget
    // is measured against its own size hint instead of fixed numbers.
    if (geometry.width() > 0) QCOMPARE(w->size(), geometry.size());
    else QCOMPARE(w->size(), w->sizeHint());
  }

  // Toggling twice gives back exactly the start layout, whatever was chosen meanwhile.
  void toggleTwiceRestoresStart_data() {
    QTest::addColumn<int>("type");  // chosen while remote, -1 for none
    QTest::newRow("nothing chosen") << -1;
    for (int t = 0; t < 4; ++t) QTest::newRow(qPrintable(kTypes[t])) << t;
  }
  void toggleTwiceRestoresStart() {
    QFETCH(int, type);
    Rig r;
    const QList<Snapshot> start = layoutOf(r.tab);
    // Ties the table to the tab: a widget added to the tab without a row in kExpected fails here,
    // where the layouts test would not notice it.
    QCOMPARE(start.size(), std::size(kExpected));
    r.toggleRemote();
    if (type >= 0) r.chooseType(type);
    // Without this the final comparison would also pass for a toggle that does nothing.
    QVERIFY(layoutOf(r.tab) != start);
    r.toggleRemote();
    QCOMPARE(layoutOf(r.tab), start);
    // These two lines sit elsewhere in remote mode, so they are checked against plain numbers as
    // well as against the recorded start.
    QCOMPARE(r.child("LabellineP")->geometry(), QRect(140, 250, 260, 2));
    QCOMPARE(r.child("Labelline1")->geometry(), QRect(140, 138, 260, 2));
    // The console gets one line for each toggle and one for the choice, in that order. The whole
    // list is compared, so a repeated or extra line fails too.
    QStringList expected{"Режим Удаленной конфигурации ON"};
    if (type >= 0) expected << kTypes[type];
    expected << "Режим Удаленной конфигурации OFF";
    QCOMPARE(r.console, expected);
    QCOMPARE(r.model.text(Field::VarDistance), QString("0"));
  }

  void startValuesAndLook() {
    Rig r;
    // The port chooser stays empty until showPorts delivers a list.
    QCOMPARE(r.child<QComboBox>("optionfw")->count(), 0);
    // The types are listed but none is chosen yet, which agrees with the "remote" state of
    // layouts_data showing no type's fields.
    QCOMPARE(r.child<QComboBox>("optionZapr")->currentIndex(), -1);
    QStringList zapr;
    for (int i = 0; i < r.child<QComboBox>("optionZapr")->count(); ++i)
      zapr << r.child<QComboBox>("optionZapr")->itemText(i);
    QCOMPARE(zapr, kTypes);
    QVERIFY(r.child<QRadioButton>("NewDiapasonN2")->isChecked());
    QVERIFY(!r.child<QRadioButton>("NewDiapasonN1")->isChecked());
    QVERIFY(!r.child<QCheckBox>("NewthermalCompensation")->isChecked());
    QVERIFY(!r.child<QCheckBox>("NewdataGeneration")->isChecked());
    QCOMPARE(r.child<QComboBox>("Newoption")->currentText(), QString("Максимальная"));
    QVERIFY(!r.child<QCheckBox>("remoteCheckbutton")->isChecked());
    QCOMPARE(r.child<QCheckBox>("remoteCheckbutton")->text(), QString("Удаленное конфигурирование"));
    QCOMPARE(r.child<QPushButton>("btnGeneration")->text(), QString("Создать запрос"));
    QCOMPARE(r.child<QPushButton>("btnInstallFrimware")->text(), QString("Восстановить ПО"));

    auto* e = r.child<QLineEdit>("e");
    QCOMPARE(e->echoMode(), QLineEdit::Password);
    // alignment() also carries vertical flags, so the mask leaves the horizontal part alone for
    // the comparison.
    QCOMPARE(e->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(r.child<QLineEdit>("StrZaprEntry")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QCOMPARE(r.child<QLineEdit>("DecodeEntry")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QCOMPARE(r.child<QLineEdit>("IPforGen")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(r.child<QLineEdit>("NewlevelEntry")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    for (auto* entry : r.tab.findChildren<QLineEdit*>()) QVERIFY(!entry->hasFrame());
    for (auto* box : r.tab.findChildren<QComboBox*>()) QVERIFY(!box->isEditable());

    const QStringList small = {"optionZapr", "StrZaprEntry", "DecodeEntry", "NewDiapasonN1", "NewDiapasonN2",
                               "NewthermalCompensation", "NewdataGeneration", "NewtextFilter", "Newoption"};
    for (auto* w : r.tab.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      // Skips the thin decorating lines, whose names contain "line" in either case, as in
      // Labelline3 and Decodeline. A new text widget with "line" in its name would go unchecked
      // here.
      if (w->objectName().contains("line", Qt::CaseInsensitive)) continue;
      const int size = small.contains(w->objectName()) ? 10 : 12;
      QVERIFY2(w->font().family() == "Arial" && w->font().pointSize() == size, qPrintable(w->objectName()));
    }
    // Lines lie on top of the widgets they decorate, in both modes.
    const auto kids = r.tab.children();
    // Later siblings are painted over earlier ones, so a lower index means lying underneath. A
    // widget created after the line it carries would cover it.
    for (const char* decorated : {"optionfw", "optionZapr", "IPforGen"})
      QVERIFY(kids.indexOf(r.child(decorated)) < kids.indexOf(r.child("Labelline3")));
    for (const char* decorated : {"e", "StrZaprEntry"})
      QVERIFY(kids.indexOf(r.child(decorated)) < kids.indexOf(r.child("LabellineP")));
  }

  // What the user typed or chose stays through mode changes.
  void valuesSurviveModeChanges() {
    Rig r;
    r.tab.show();
    r.type("e", "secret");
    r.toggleRemote();
    r.type("IPforGen", "7");
    r.chooseType(1);
    r.type("NewlevelEntry", "1234");
    r.chooseType(0);
    r.type("DecodeEntry", "3E07");
    // Off and on again: the chosen type stays in the box, but its fields are hidden until a type
    // is chosen anew. That is why type 0 is picked once more below although the box already shows
    // it.
    r.toggleRemote();
    r.toggleRemote();
    QCOMPARE(r.child<QComboBox>("optionZapr")->currentText(), kTypes[0]);
    QCOMPARE(r.child<QLineEdit>("IPforGen")->text(), QString("7"));
    r.chooseType(0);
    QCOMPARE(r.child<QLineEdit>("DecodeEntry")->text(), QString("3E07"));
    r.chooseType(1);
    QCOMPARE(r.child<QLineEdit>("NewlevelEntry")->text(), QString("1234"));
    r.toggleRemote();
    QCOMPARE(r.tab.password(), QString("secret"));
    QCOMPARE(r.child<QLineEdit>("e")->text(), QString("secret"));
  }

  // The request string built from the tab's own fields.
  void createZapr_data() {
    // Failures come in two forms. An address that is empty or out of range leaves the old request
    // in place ("OLD"), while a missing type or level replaces it with "00".
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("type");      // -1: nothing chosen
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("range4095");
    QTest::addColumn<bool>("thermal");
    QTest::addColumn<bool>("generation");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");  // the request field showed "OLD" before
    const QString max = "Максимальная";
    QTest::newRow("status to 1") << "1" << 0 << "" << false << false << false << max << "3101F0C5";
    QTest::newRow("address 256 keeps the text") << "256" << 0 << "" << false << false << false << max << "OLD";
    QTest::newRow("address empty keeps the text") << "" << 0 << "" << false << false << false << max << "OLD";
    QTest::newRow("no type") << "1" << -1 << "" << false << false << false << max << "00";
    QTest::newRow("full, empty level") << "1" << 1 << "" << false << false << false << max << "00";
    // The largest level that fits in 32 bits; it shows up in the request as FFFFFFFF.
    QTest::newRow("full, 4294967295") << "1" << 1 << "4294967295" << false << false << false << max
                                      << "3101EC5AA53CFFFFFFFFDA";
    // 1000 is 0x3E8 and stands in the request as 000003E8, highest byte first.
    QTest::newRow("empty, 1000") << "1" << 2 << "1000" << false << false << false << max
                                 << "3101ED5AA53C000003E86A";
    // The two bytes in the row's name stand side by side in the request, as 9085. The next two
    // rows change the choices and with them just this pair and the last byte.
    QTest::newRow("settings 0x90 0x85") << "1" << 3 << "" << true << false << true << "Минимальная"
                                        << "3101F25AA53C90858B";
    QTest::newRow("settings at start 0x00 0x8F") << "1" << 3 << "" << false << false << false << max
                                                 << "3101F25AA53C008F36";
    QTest::newRow("settings, thermal on, no filter") << "1" << 3 << "" << false << true << false << "Отключена"
                                                     << "3101F25AA53C0000FB";
  }
  void createZapr() {
    QFETCH(QString, address);
    QFETCH(int, type);
    QFETCH(QString, level);
    QFETCH(bool, range4095);
    QFETCH(bool, thermal);
    QFETCH(bool, generation);
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    Rig r;
    r.tab.show();
    // A known old value lets the test tell a request left alone from one written anew.
    r.model.setText(Field::StrZapr, "OLD");
    r.toggleRemote();
    if (!address.isEmpty()) r.type("IPforGen", address);
    if (type >= 0) r.chooseType(type);
    if (!level.isEmpty()) r.type("NewlevelEntry", level);
    r.child<QRadioButton>(range4095 ? "NewDiapasonN1" : "NewDiapasonN2")->click();
    if (thermal) r.child<QCheckBox>("NewthermalCompensation")->click();
    if (generation) r.child<QCheckBox>("NewdataGeneration")->click();
    r.pick("Newoption", filter);
    // Drops the lines written by the toggle and the choice of type, so that value(0) below is the
    // first line of the press itself.
    r.console.clear();
    r.press("btnGeneration");
    QCOMPARE(r.child<QLineEdit>("StrZaprEntry")->text(), expected);
    QCOMPARE(r.model.text(Field::StrZapr), expected);
    // The address is logged as typed even when it is refused, so 256 gives "IP=256". value(0)
    // yields an empty string on an empty list, which fails the comparison instead of reading out
    // of range.
    QCOMPARE(r.console.value(0), "IP=" + address);
  }

  // "Декодирование" shows the decoder's one message box.
  void decode_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("text");
    // Words before and after the packet are put in on purpose: the decoder has to find the start
    // by itself and ignore the rest.
    QTest::newRow("worked example")
        << "ответ " + kExample + " конец"
        << "Сетевой адрес = 2\nДиапазон 1 - 4095\nНе Частотный\nТермокомпенсация включена\n"
           "Фильтрация = Отключена\nКалибровка \"Полный\" = 22551\nКалибровка \"Пустой\" = 17183\n"
           "Режим авто геренрации отключен";
    // In lower case the packet begins with "3e", and the search for the start is case-sensitive.
    QTest::newRow("no start") << kExample.toLower() << " Не найдено начало пакета! формат 3E";
    QTest::newRow("too short") << kExample.left(47)
                               << "Длина пакета должна быть 48 символов! пример:\n" + kExample;
    // 46 characters plus "ZZ" make 48 again, so the text gets past the length check and fails on
    // its digits.
    QTest::newRow("not hex") << kExample.left(46) + "ZZ"
                             << QString::fromStdString(std::string(addressed::kNotHexText));
  }
  void decode() {
    QFETCH(QString, reply);
    QFETCH(QString, text);
    Rig r;
    r.tab.show();
    r.toggleRemote();
    r.chooseType(0);
    r.type("DecodeEntry", reply);
    r.press("btnDecode");
    // The title is the same for a decoded reply and for an error; the text alone tells them apart.
    QCOMPARE(r.tab.titles, QStringList{"Текущие настройки"});
    QCOMPARE(r.tab.texts, QStringList{text});
    QVERIFY(r.console.contains(reply));
  }

  // "Обновить" asks the link for a fresh list; the list it sends fills the chooser, and
  // "Установить" fixes the chosen port for discovery.
  void portChooser_data() {
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<int>("chosen");  // index picked by the user before "Установить", -1 none
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("fixed");
    // With no pick by the user, the first entry is current once the list arrives, so the press
    // fixes that one.
    QTest::newRow("first entry chosen") << QStringList{"/dev/pts/7", "/dev/pts/9"} << -1
                                        << QStringList{"/dev/pts/7", "/dev/pts/9"} << "/dev/pts/7";
    QTest::newRow("user picks the second") << QStringList{"/dev/pts/7", "/dev/pts/9"} << 1
                                           << QStringList{"/dev/pts/7", "/dev/pts/9"} << "/dev/pts/9";
    // An empty list puts a placeholder in the chooser, and the press stores the placeholder like
    // any other entry.
    QTest::newRow("no port") << QStringList{} << -1 << QStringList{"Non COM"} << "Non COM";
  }
  void portChooser() {
    QFETCH(QStringList, ports);
    QFETCH(int, chosen);
    QFETCH(QStringList, items);
    QFETCH(QString, fixed);
    Rig r;
    r.press("btnInstall");
    // The press asks for a list once and changes nothing else yet: labelCom still reads "COM"
    // until a port is fixed.
    QCOMPARE(r.refreshes, 1);
    QCOMPARE(r.model.text(Field::labelCom), QString("COM"));
    // The slot is called by its name as text, so a renamed slot or a changed parameter type still
    // compiles and shows up as a wrong item list below.
    QMetaObject::invokeMethod(&r.tab, "showPorts", Q_ARG(QStringList, ports));
    auto* box = r.child<QComboBox>("optionfw");
    QStringList got;
    for (int i = 0; i < box->count(); ++i) got << box->itemText(i);
    QCOMPARE(got, items);
    QCOMPARE(box->currentText(), items.front());
    QCOMPARE(r.model.text(Field::comFWUP), items.front());
    if (chosen >= 0) r.pick("optionfw", items[chosen]);
    // Picking an entry does not fix it; valueCOM stays empty until btnInstallCOM is pressed.
    QCOMPARE(r.model.text(Field::valueCOM), QString());
    r.press("btnInstallCOM");
    QCOMPARE(r.model.text(Field::labelCom), fixed);
    QCOMPARE(r.model.text(Field::valueCOM), fixed);
  }

  // The restore button's colour follows the kind last recognised; NONE (a search that
  // has just begun) keeps it.
  void restoreColour_data() {
    QTest::addColumn<SensorKind>("first");
    QTest::addColumn<SensorKind>("then");
    QTest::addColumn<QString>("colour");
    QTest::newRow("start") << SensorKind::NONE << SensorKind::NONE << "#0062ae";
    // Grey is set first, because the start colour is already blue and the row would otherwise pass
    // without any change.
    QTest::newRow("Addressed") << SensorKind::PagedAnalog << SensorKind::Addressed << "#0062ae";
    QTest::newRow("PagedDigital") << SensorKind::Addressed << SensorKind::PagedDigital << "#e3e4ee";
    QTest::newRow("PagedAnalog") << SensorKind::Addressed << SensorKind::PagedAnalog << "#e3e4ee";
    QTest::newRow("NONE keeps grey") << SensorKind::PagedDigital << SensorKind::NONE << "#e3e4ee";
    QTest::newRow("NONE keeps blue") << SensorKind::Addressed << SensorKind::NONE << "#0062ae";
  }
  void restoreColour() {
    QFETCH(SensorKind, first);
    QFETCH(SensorKind, then);
    QFETCH(QString, colour);
    Rig r;
    r.tab.setRecognisedKind(first);
    r.tab.setRecognisedKind(then);
    QCOMPARE(r.model.text(Field::restoreColour), colour);
    const QString sheet = r.child("btnInstallFrimware")->styleSheet();
    // The colour is checked in the button's style sheet as well as in the model, so a model
    // updated without repainting the button fails.
    QVERIFY2(sheet.contains("background: " + colour + ";"), qPrintable(sheet));
  }

  // The restore press reaches the handler once one is set; the password goes only there.
  void restorePress() {
    Rig r;
    r.tab.show();
    r.type("e", "61823547");
    r.press("btnInstallFrimware");  // no handler yet: nothing happens
    QStringList seen;
    // The handler gets no argument and reads the password from the tab at the time of the press.
    r.tab.setRestoreHandler([&] { seen << r.tab.password(); });
    r.press("btnInstallFrimware");
    // Exactly one entry: the press made before the handler was set is not kept and delivered
    // later.
    QCOMPARE(seen, QStringList{"61823547"});
    r.toggleRemote();
    r.toggleRemote();
    for (const QString& line : r.console) QVERIFY(!line.contains("61823547"));
  }

  // The whole road: request strings built in the tab are carried by hand to a simulated
  // sensor's line, and its status reply pasted back decodes to what the sensor now holds.
  void remoteRoundTrip_data() {
    QTest::addColumn<int>("address");
    QTest::addColumn<bool>("range4095");
    QTest::addColumn<bool>("thermal");
    QTest::addColumn<bool>("generation");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("empty");
    QTest::addColumn<QString>("text");
    QTest::newRow("address 1")
        << 1 << true << false << true << "Минимальная" << "65000" << "1200"
        << "Сетевой адрес = 1\nДиапазон 1 - 4095\nНе Частотный\nТермокомпенсация отключена\n"
           "Фильтрация = Минимальная\nКалибровка \"Полный\" = 65000\nКалибровка \"Пустой\" = 1200\n"
           "Режим авто геренрации запущен";
    // Takes the far ends: 16777215 is 0xFFFFFF, the largest three-byte number, and 0 is the
    // smallest level. The check boxes and the range are the reverse of the first row.
    QTest::newRow("address 200")
        << 200 << false << true << false << "Средняя" << "16777215" << "0"
        << "Сетевой адрес = 200\nДиапазон 1 - 1023\nНе Частотный\nТермокомпенсация включена\n"
           "Фильтрация = Средняя\nКалибровка \"Полный\" = 16777215\nКалибровка \"Пустой\" = 0\n"
           "Режим авто геренрации отключен";
  }
  void remoteRoundTrip() {
    QFETCH(int, address);
    QFETCH(bool, range4095);
    QFETCH(bool, thermal);
    QFETCH(bool, generation);
    QFETCH(QString, filter);
    QFETCH(QString, full);
    QFETCH(QString, empty);
    QFETCH(QString, text);
    // The address has to fit in one byte, as 1 and 200 do; the cast would cut a larger one.
    sim::AddressedSensor sensor(static_cast<uint8_t>(address));
    QVERIFY(sensor.start());
    QtSerialPort line;
    line.setPortName(sensor.portName());
    // Bounds the wait for each reply, so a sensor that stays silent fails the row instead of
    // hanging it.
    line.setReadTimeout(std::chrono::seconds(5));
    std::string error;
    QVERIFY2(line.open(&error), error.c_str());
    QVERIFY(line.setBaudRate(19200));

    Rig r;
    r.tab.show();
    r.toggleRemote();
    r.type("IPforGen", QString::number(address));
    std::vector<Bytes> sent;
    // "Создать запрос", then the request text goes down the line and the reply comes back.
    const auto carry = [&](std::size_t replyLength) -> Bytes {
      // Each failure in here returns empty Bytes, which the size check at the call then reports,
      // since a QVERIFY cannot leave a lambda that returns a value.
      r.press("btnGeneration");
      const auto frame = fromHex(r.child<QLineEdit>("StrZaprEntry")->text().toStdString());
      // The shortest request is the status one, four bytes as in 3101F0C5. This keeps the "00" of
      // a request that could not be built off the line.
      if (!frame || frame->size() < 4) return {};
      sent.push_back(*frame);
      if (!line.write(*frame)) return {};
      // The caller states how many bytes the reply has for its request type; a failed read becomes
      // an empty reply.
      return line.read(replyLength).value_or(Bytes{});
    };

    // Settings and both levels go first and the status request last, so that its reply reports
    // what the earlier three requests changed.
    r.chooseType(3);
    r.child<QRadioButton>(range4095 ? "NewDiapasonN1" : "NewDiapasonN2")->click();
    if (thermal) r.child<QCheckBox>("NewthermalCompensation")->click();
    if (generation) r.child<QCheckBox>("NewdataGeneration")->click();
    r.pick("Newoption", filter);
    QCOMPARE(carry(6).size(), 6u);
    r.chooseType(1);
    r.type("NewlevelEntry", full);
    QCOMPARE(carry(15).size(), 15u);
    r.chooseType(2);
    r.type("NewlevelEntry", empty);
    QCOMPARE(carry(9).size(), 9u);
    r.chooseType(0);
    const Bytes status = carry(25);
    QCOMPARE(status.size(), 25u);
    // Compares content and order of all the requests, so a frame lost, altered or sent twice on
    // the way is noticed even if the final text happens to match.
    QCOMPARE(sensor.received(), sent);  // every frame built was accepted as sent

    // The reply is pasted with a word in front, as it might be copied from a message, so the
    // decoder has to find the packet's start here too.
    r.type("DecodeEntry", "ответ: " + QString::fromStdString(toHex(status)));
    r.press("btnDecode");
    QCOMPARE(r.tab.texts, QStringList{text});
  }
};

// Supplies main() with a QApplication, which the widgets need before the first Rig is built.
QTEST_MAIN(ServiceTabTest)
#include "test_service_tab.moc"
