// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: banner states, speed menu, About box, left strip geometry, fixed size,
// and what a recognised sensor kind changes in the window.
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <optional>
#include <thread>

#include "app/graph_window.h"
#include "app/main_window.h"
#include "app/theme.h"
#include "app/translations.h"
#include "connection/link.h"
#include "ui/form_model.h"
#include "ui/calibration_tab.h"
#include "ui/settings_tab.h"
#include "ui/preferences.h"
#include "ui/service_tab.h"
#include "ui/look.h"
#include "support/idle_window.h"

using namespace tavrin;
using B = tavrin::Banner;

Q_DECLARE_METATYPE(std::optional<tavrin::Banner>)

namespace {

using Window = test::IdleWindow;

// A menu text without its mnemonic mark.
QString plain(QString text) { return text.remove('&'); }

QColor pixel(QWidget* w, int x, int y) { return w->grab().toImage().pixelColor(x, y); }

QMenu* submenu(QMenu* menu, const QString& title) {
  for (auto* a : menu->actions())
    if (a->menu() && plain(a->text()) == title) return a->menu();
  return nullptr;
}

QMenu* topMenu(QMainWindow& w, const QString& title) {
  for (auto* a : w.menuBar()->actions())
    if (a->menu() && plain(a->text()) == title) return a->menu();
  return nullptr;
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void banner_data() {
    QTest::addColumn<std::optional<Banner>>("state");  // none: nothing set yet
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("background");
    const QColor white("#ffffff"), black("#000000"), green("#008000"), blue("#3c58ea"), orange("#ff6f18"),
        red("#ff3c00");
    const auto set = [](Banner b) { return std::optional<Banner>(b); };
    QTest::newRow("start") << std::optional<Banner>() << "Нет подключения" << black << white;
    QTest::newRow("1") << set(B::NoConnection) << "нет подключения" << black << white;
    QTest::newRow("2") << set(B::Connected) << "Подключен" << white << green;
    QTest::newRow("3") << set(B::ParametersSet) << "Параметры\nустановлены" << white << blue;
    QTest::newRow("4") << set(B::InvalidParameter) << "Некорректный\nпараметр" << white << blue;
    // A Latin C leads the text of Stabilizing.
    QTest::newRow("5") << set(B::Stabilizing)
                       << "C\u0442\u0430\u0431\u0438\u043b\u0438\u0437\u0430\u0446\u0438\u044f" << white
                       << orange;
    QTest::newRow("6") << set(B::Stabilized) << "Стабилизирован" << white << green;
    QTest::newRow("7") << set(B::Reconnect) << "Переподключите\nустройство" << white << orange;
    QTest::newRow("8") << set(B::Wait) << "Ожидайте" << white << blue;
    QTest::newRow("9") << set(B::Error) << "Ошибка" << white << red;
    QTest::newRow("10") << set(B::ConnectDevice) << "Подключите\nустройство" << white << blue;
    QTest::newRow("11") << set(B::DisconnectDevice) << "Отключите\nустройство" << white << blue;
    QTest::newRow("12") << set(B::WrongPassword) << "Некорректный\nпароль" << white << blue;
    QTest::newRow("13") << set(B::NoPorts) << "Нет доступных\nCOM портов" << white << red;
    QTest::newRow("14") << set(B::AddressChange) << "Смена сетевого\nадреса" << white << blue;
    // Numbers that name no state change nothing.
    QTest::newRow("0 ignored") << set(static_cast<Banner>(0)) << "Нет подключения" << black << white;
    QTest::newRow("15 ignored") << set(static_cast<Banner>(15)) << "Нет подключения" << black << white;
  }
  void banner() {
    QFETCH(std::optional<Banner>, state);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    QFETCH(QColor, background);
    Window w;
    if (state) w.window.infwin(*state);
    QCoreApplication::processEvents();
    auto* banner = w.child<QLabel>("textConnect");
    QCOMPARE(banner->text(), text);
    QVERIFY(banner->alignment() & Qt::AlignHCenter);
    banner->ensurePolished();
    QCOMPARE(banner->palette().color(QPalette::WindowText), colour);
    QCOMPARE(pixel(banner, 1, 1), background);
  }

  // Banner requests from the link thread reach the banner in the order they were made.
  void bannerFollowsTheLinkInOrder() {
    Window w;
    // A std::thread, whose join ThreadSanitizer sees: QThread::wait orders through Qt's own
    // locks, which it does not, and the connection's argument types that the first queued
    // emission caches would then look raced when the window disconnects.
    std::thread worker([&w] {
      emit w.link.bannerRequested(Banner::Wait);
      emit w.link.bannerRequested(Banner::Stabilized);
    });
    worker.join();
    QCoreApplication::processEvents();
    QCOMPARE(w.child<QLabel>("textConnect")->text(), QString("Стабилизирован"));
  }

  void speedMenu() {
    Window w;
    auto* setup = topMenu(w.window, "Настройка");
    QVERIFY(setup);
    QVERIFY(!setup->isTearOffEnabled());
    auto* speeds = submenu(setup, "Скорость COM подключения");
    QVERIFY(speeds);
    QStringList texts;
    for (auto* a : speeds->actions()) texts << a->text();
    QCOMPARE(texts, QStringList({"115200", "57600", "38400", "19200", "9600"}));
    auto* label = w.child<QLabel>("textComSpeed");
    QCOMPARE(label->text(), QString("19200"));
    const auto checked = [&] {
      QStringList on;
      for (auto* a : speeds->actions())
        if (a->isChecked()) on << a->text();
      return on;
    };
    QCOMPARE(checked(), QStringList{"19200"});
    speeds->actions().at(1)->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(label->text(), QString("57600"));
    QCOMPARE(w.model.text(Field::VarComSpeed), QString("57600"));
    QCOMPARE(checked(), QStringList{"57600"});
    // A speed set elsewhere (the settings tab, a sensor's configuration) moves the mark too.
    w.model.setText(Field::VarComSpeed, "9600");
    QCoreApplication::processEvents();
    QCOMPARE(checked(), QStringList{"9600"});
    // The speed submenu keeps its place; what goes beyond comes after a separator below it.
    const auto entries = setup->actions();
    QCOMPARE(entries.size(), 10);
    QCOMPARE(entries.at(0)->menu(), speeds);
    QVERIFY(entries.at(1)->isSeparator());
    QCOMPARE(entries.at(2)->text(), QString("Поиск датчиков на шине…"));
    QCOMPARE(entries.at(3)->text(), QString("Сохранить настройки датчика…"));
    QVERIFY(!entries.at(3)->isEnabled());  // while no sensor is connected
    QCOMPARE(entries.at(4)->text(), QString("Загрузить настройки…"));
    QCOMPARE(entries.at(5)->text(), QString("График показаний…"));
    QCOMPARE(entries.at(6)->text(), QString("Записывать показания в файл…"));
    QCOMPARE(entries.at(7)->text(), QString("Журнал…"));
    QCOMPARE(entries.at(8)->text(), QString("Тарирование: ждать стабилизации"));
    QCOMPARE(entries.at(9)->text(), QString("Протокол тарирования…"));
    // Mnemonics: Alt+Н opens "Настройка", and so on.
    QCOMPARE(w.window.menuBar()->actions().at(0)->text(), QString("&Настройка"));
    QCOMPARE(w.window.menuBar()->actions().at(1)->text(), QString("&Справка"));
  }

  // Tab reaches every action button of the window and of the tab shown; Space and Enter press.
  void keyboardReachesEveryActionButton() {
    Window w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    const QStringList expected = {"btnFindCom", "btnInstall"};
    QStringList reached;
    for (int i = 0; i < 40; ++i) {
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w.window, Qt::Key_Tab);
      if (auto* b = qobject_cast<QPushButton*>(QApplication::focusWidget()))
        if (!reached.contains(b->objectName())) reached << b->objectName();
    }
    for (const QString& name : expected) QVERIFY2(reached.contains(name), qPrintable(reached.join(",")));
    auto* find = w.child<QPushButton>("btnFindCom");
    QVERIFY(find->autoDefault());
    int presses = 0;
    connect(find, &QPushButton::clicked, [&] { ++presses; });
    find->setFocus();
    QTest::keyClick(find, Qt::Key_Space);
    QTest::keyClick(find, Qt::Key_Return);
    QCOMPARE(presses, 2);
    // Every action button of every tab takes the focus.
    w.window.ensurePages();
    for (auto* b : w.window.findChildren<QPushButton*>()) {
      if (b->objectName().startsWith("btn")) QCOMPARE(b->focusPolicy(), Qt::StrongFocus);
    }
  }

  // Ctrl+Tab and Ctrl+Shift+Tab turn the pages wherever the focus is; Tab reaches the tab bar;
  // a focused combo box wears the keyboard's frame.
  void keyboardMovesBetweenTabs() {
    Window w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    auto* find = w.child<QPushButton>("btnFindCom");
    find->setFocus();
    QTabWidget* nb = w.window.notebook();
    QCOMPARE(nb->currentIndex(), 0);
    QTest::keyClick(find, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(nb->currentIndex(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(nb->currentIndex(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(nb->currentIndex(), 3);  // round from the first to the last
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(nb->currentIndex(), 0);

    bool tabBarReached = false;
    for (int i = 0; i < 40 && !tabBarReached; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      tabBarReached = QApplication::focusWidget() == nb->tabBar();
    }
    QVERIFY(tabBarReached);
    QTest::keyClick(nb->tabBar(), Qt::Key_Right);
    QCOMPARE(nb->currentIndex(), 1);

    nb->setCurrentIndex(0);
    auto* combo = w.window.settingsTab()->findChild<QComboBox*>();
    QVERIFY(combo);
    const auto edge = [&] { return combo->grab().toImage().pixelColor(0, combo->height() / 2); };
    const QColor unfocused = edge();
    combo->setFocus(Qt::TabFocusReason);
    QVERIFY(combo->hasFocus());
    QCOMPARE(edge(), QColor(theme::kFocusMark));
    QVERIFY(unfocused != QColor(theme::kFocusMark));
  }

  // The connecting speed, a fixed port and the graph's span come back in the next run when
  // the technician chose them; --reset-settings forgets them.
  void choicesRememberedBetweenRuns() {
    preferences::forgetAll();
    {
      Window w;
      // Set by a sensor or the settings tab: not the technician's choice of connecting speed.
      w.model.setText(Field::VarComSpeed, "9600");
      auto* speeds = submenu(topMenu(w.window, "Настройка"), "Скорость COM подключения");
      speeds->actions().at(1)->trigger();  // 57600
      w.window.serviceTab()->showPorts({"/tmp/tavrin-sim/a", "/tmp/tavrin-sim/b"});
      auto* ports = w.child<QComboBox>("optionfw");
      ports->setCurrentIndex(1);
      emit ports->activated(1);
      w.child<QPushButton>("btnInstallCOM")->click();
      QCOMPARE(w.model.text(Field::valueCOM), QString("/tmp/tavrin-sim/b"));
      auto* span = w.window.openGraph()->findChild<QComboBox*>("graphSpan");
      span->setCurrentIndex(2);
      emit span->activated(2);
    }
    {
      Window next;
      QCOMPARE(next.model.text(Field::VarComSpeed), QString("57600"));
      QCOMPARE(next.child<QLabel>("textComSpeed")->text(), QString("57600"));
      QCOMPARE(next.model.text(Field::valueCOM), QString("/tmp/tavrin-sim/b"));
      QCOMPARE(next.model.text(Field::labelCom), QString("/tmp/tavrin-sim/b"));
      QCOMPARE(next.window.openGraph()->findChild<QComboBox*>("graphSpan")->currentIndex(), 2);
    }
    preferences::forgetAll();
    Window fresh;
    QCOMPARE(fresh.model.text(Field::VarComSpeed), QString("19200"));
    QCOMPARE(fresh.model.text(Field::valueCOM), QString());
  }

  void aboutBox() {
    QCOMPARE(MainWindow::kAboutText,
             QString("Программное обеспечение(ПО)Универсальный конфигуратор датчиков уровня топлива "
                     "разработано компанией Tavrin Данное ПО предназначено для проверки работоспособности "
                     "и настройки датчиков уровня топлива. Конфигуратор является универсальным \u2013 "
                     "совместим с датчиками уровня топлива различных производителей."));
    Window w;
    auto* help = topMenu(w.window, "Справка");
    QVERIFY(help);
    QCOMPARE(help->actions().size(), 1);
    QCOMPARE(plain(help->actions().at(0)->text()), QString("О программе"));

    QString title, text;
    bool modal = false, information = false, onlyOk = false;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;  // the test fails below instead of hanging here
      title = box->windowTitle();
      text = box->text();
      modal = box->isModal();
      information = box->icon() == QMessageBox::Information;
      onlyOk = box->standardButtons() == QMessageBox::Ok;
      box->button(QMessageBox::Ok)->click();
    });
    help->actions().at(0)->trigger();
    QCOMPARE(title, QString("О программе"));
    QCOMPARE(text, MainWindow::kAboutText);
    QVERIFY(modal);
    QVERIFY(information);
    QVERIFY(onlyOk);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(w.child<QLabel>("textConnect")->text(), QString("Нет подключения"));
  }

  void leftStrip_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");  // width 0: natural size
    QTest::newRow("banner") << "textConnect" << QRect(40, 25, 180, 46);
    QTest::newRow("find button") << "btnFindCom" << QRect(255, 25, 275, 42);
    QTest::newRow("notebook") << "nb" << QRect(115, 95, 420, 440);
    QTest::newRow("level bar") << "pb" << QRect(40, 190, 25, 300);
    QTest::newRow("port") << "labelCom" << QRect(10, 95, 0, 0);
    QTest::newRow("speed") << "textComSpeed" << QRect(10, 130, 0, 0);
    QTest::newRow("CNT caption") << "textCNT" << QRect(0, 160, 0, 0);
    QTest::newRow("CNT") << "LabelCNT" << QRect(40, 160, 0, 0);
    QTest::newRow("N caption") << "textlevel" << QRect(10, 490, 0, 0);
    QTest::newRow("N") << "Labellevel" << QRect(40, 490, 0, 0);
    QTest::newRow("T caption") << "textTemp" << QRect(10, 520, 0, 0);
    QTest::newRow("T") << "LabelTemp" << QRect(40, 520, 0, 0);
    QTest::newRow("bottom stripe") << "bottomStripe" << QRect(0, 555, 550, 10);
  }
  void leftStrip() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    Window w;
    auto* widget = w.child(name);
    QCOMPARE(widget->parentWidget(), w.window.centralWidget());
    QVERIFY(!widget->isHidden());
    QCOMPARE(widget->pos(), geometry.topLeft());
    if (geometry.width() > 0) QCOMPARE(widget->size(), geometry.size());
  }

  void windowAndNotebook() {
    Window w;
    QCOMPARE(w.window.windowTitle(), QString("Tavrin Monitor 6.0"));
    QCOMPARE(w.window.centralWidget()->size(), QSize(550, 565));
    QCOMPARE(w.window.minimumSize(), w.window.maximumSize());
    auto* pb = w.child<QProgressBar>("pb");
    QCOMPARE(pb->orientation(), Qt::Vertical);
    QCOMPARE(pb->value(), pb->minimum());
    auto* nb = w.child<QTabWidget>("nb");
    QStringList tabs;
    for (int i = 0; i < nb->count(); ++i) tabs << nb->tabText(i);
    QCOMPARE(tabs, QStringList({"Настройки", "Калибровка", "Тарирование", "Сервис"}));
    QCOMPARE(nb->currentIndex(), 0);
    QCOMPARE(w.child<QLabel>("textCNT")->text(), QString("CNT:"));
    QCOMPARE(w.child<QLabel>("textlevel")->text(), QString("N:"));
    QCOMPARE(w.child<QLabel>("textTemp")->text(), QString("T:"));
  }

  // An analog sensor hides the temperature; the next addressed one brings it back.
  void recognisedKindLaysOutTheWindow() {
    Window w;
    auto* textTemp = w.child("textTemp");
    auto* labelTemp = w.child("LabelTemp");
    emit w.link.sensorRecognised(SensorKind::PagedAnalog);
    QCoreApplication::processEvents();
    QCOMPARE(w.window.settingsTab()->layoutKind(), SensorKind::PagedAnalog);
    QVERIFY(textTemp->isHidden());
    QVERIFY(labelTemp->isHidden());
    QCOMPARE(w.model.text(Field::restoreColour), QString("#e3e4ee"));
    emit w.link.sensorRecognised(SensorKind::Addressed);
    QCoreApplication::processEvents();
    QVERIFY(!textTemp->isHidden());
    QVERIFY(!labelTemp->isHidden());
    QCOMPARE(textTemp->pos(), QPoint(10, 520));
    QCOMPARE(labelTemp->pos(), QPoint(40, 520));
    QCOMPARE(w.model.text(Field::restoreColour), QString("#0062ae"));
    auto* tab = w.window.settingsTab();
    QVERIFY(!tab->findChild<QWidget*>("IP")->isHidden());
    QVERIFY(tab->findChild<QWidget*>("optionTypeA")->isHidden());
  }

  // A long port name stays inside the strip, elided in the middle, whole in the tooltip; the
  // tabs beside it keep their clicks.
  void longPortNameStaysInTheStrip() {
    Window w;
    const QString name = "/dev/serial/by-id/usb-Tavrin_USB-RS485_Adapter_A10K3X7Q-if00-port0";
    w.model.setText(Field::labelCom, name);
    QCoreApplication::processEvents();
    auto* label = w.child<QLabel>("labelCom");
    QVERIFY(label->geometry().right() < w.window.notebook()->geometry().left());
    QCOMPARE(label->toolTip(), name);
    QVERIFY(label->text().contains(QChar(0x2026)));
    QVERIFY(label->text().startsWith("/dev"));
    QVERIFY(label->text().endsWith("port0"));
    w.model.setText(Field::labelCom, "COM3");
    QCoreApplication::processEvents();
    QCOMPARE(label->text(), QString("COM3"));
  }

  // Qt's own texts speak Russian like the rest of the window.
  void qtTextsInRussian() {
    QVERIFY(installQtTranslations(*QCoreApplication::instance()));
    QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy").remove('&'), QString("Копировать"));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Save As"), QString("Сохранить как"));
  }

  void programIconRenders() {
    // Every size a window manager asks for is there, rendered when the program was built.
    QCOMPARE(theme::programIcon().availableSizes(),
             QList<QSize>({{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}}));
    const QPixmap icon = theme::programIcon().pixmap(32, 32);
    QVERIFY(!icon.isNull());
    // The blue of the action buttons frames the tank.
    QCOMPARE(icon.toImage().pixelColor(3, 16), QColor("#0062ae"));
  }

  // The pages not on show are built once the window has been shown, or at once when one is
  // asked for; what the link said before that reaches them.
  void hiddenPagesFollowTheFirstFrame() {
    Window shown;
    QVERIFY(!shown.window.pagesBuilt());
    QVERIFY(!shown.window.findChild<QWidget*>("btnFullCurrent"));
    shown.window.show();
    QTRY_VERIFY(shown.window.pagesBuilt());
    for (const char* name : {"btnFullCurrent", "btnPortion", "btnInstallFrimware", "e"})
      QVERIFY2(shown.window.findChild<QWidget*>(name), name);

    Window early;
    emit early.link.portsListed({"/tmp/tavrin-sim/port7"});
    emit early.link.sensorRecognised(SensorKind::PagedDigital);
    QCoreApplication::processEvents();
    QVERIFY(early.window.pagesBuilt());
    QCOMPARE(early.child<QComboBox>("optionfw")->currentText(), QString("/tmp/tavrin-sim/port7"));
    QCOMPARE(early.model.text(Field::restoreColour), QString("#e3e4ee"));

    Window asked;
    QVERIFY(asked.window.calibrationTab()->findChild<QPushButton*>("btnFullCurrent"));
    QCOMPARE(asked.window.notebook()->widget(1), asked.window.calibrationTab());
  }

  void installWithoutSensorQueuesNothing() {
    Window w;
    // The service tab has a button of the same name: take the settings tab's.
    QTest::mouseClick(w.window.settingsTab()->findChild<QPushButton*>("btnInstall"), Qt::LeftButton);
    QVERIFY(w.link.queueSnapshot().empty());
  }
};

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
