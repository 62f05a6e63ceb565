// SPDX-License-Identifier: GPL-3.0-or-later
// Why things did not happen, in the window: the newest reason under the banner (tooltip and
// accessible description) and every console line, time-stamped, in "Журнал…", which copies
// and saves them.
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "app/banner.h"
#include "app/log_window.h"
#include "app/main_window.h"
#include "connection/console_journal.h"
#include "sim/addressed_sensor.h"
#include "support/link_harness.h"
#include "support/unwritable_place.h"

using namespace tavrin;
using namespace std::chrono_literals;

namespace {
const QRegularExpression kStamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} "));
}  // namespace

class LogWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void portThatDoesNotOpenIsExplainedInTheWindow() {
    const std::string missing = "/tmp/tavrin-test-no-such-port";
    test::LinkHarness h({missing});
    MainWindow window(h.model, *h.link);
    auto* banner = window.findChild<QLabel*>("textConnect");
    QVERIFY(!h.connect());
    QVERIFY(h.waitFor([&] { return !window.lastReason().isEmpty(); }));

    // The port's own reason and the search's verdict make one reason, stamped.
    const QString reason = window.lastReason();
    QVERIFY2(reason.contains(kStamp), qPrintable(reason));
    QVERIFY2(reason.contains(QString::fromStdString("Порт " + missing + " не открывается: такого порта нет")),
             qPrintable(reason));
    QVERIFY2(reason.contains("Нет доступных COM портов"), qPrintable(reason));
    QCOMPARE(banner->toolTip(), reason);
    QCOMPARE(window.accessibleDescription(), reason);
    // The banner says what it always said (its state comes in its own event, after the reason).
    QVERIFY(h.waitFor([&] { return banner->text() == bannerState(Banner::NoPorts)->text; }));

    // "Журнал…" shows the same lines, each with its time.
    QAction* logAction = window.findChild<QAction*>("logAction");
    QVERIFY(logAction);
    logAction->trigger();
    auto* log = window.findChild<LogWindow*>();
    QVERIFY(log && log->isVisible());
    const QStringList lines = log->text().split('\n');
    QVERIFY(!lines.isEmpty());
    for (const QString& line : lines) QVERIFY2(line.contains(kStamp), qPrintable(line));
    QVERIFY(log->text().contains(QString::fromStdString("Порт " + missing + " не открывается")));
    // Lines written while it is open come in by themselves.
    h.link->consoleLine("строка после открытия журнала");
    QVERIFY(h.waitFor([&] { return log->text().endsWith("строка после открытия журнала"); }, 5s));
    // A second "Журнал…" brings the same window forward.
    logAction->trigger();
    QCOMPARE(window.findChildren<LogWindow*>().size(), 1);

    log->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), log->text());
    QTemporaryDir dir;
    const QString path = dir.filePath("журнал.txt");
    QCOMPARE(log->saveTo(path), QString());
    QFile saved(path);
    // Read as text: the file ends its lines as the platform does (CR LF on Windows).
    QVERIFY(saved.open(QIODevice::ReadOnly | QIODevice::Text));
    QCOMPARE(QString::fromUtf8(saved.readAll()), log->text() + '\n');
    QVERIFY(!log->saveTo(dir.filePath("нет такой папки/журнал.txt")).isEmpty());
  }

  // A place that cannot take the saved log: what was there stays as it was.
  void failedSaveLeavesWhatWasThere_data() { test::UnwritablePlace::addRows(); }
  void failedSaveLeavesWhatWasThere() {
    TAVRIN_UNWRITABLE_PLACE(place, "журнал.txt");
    ConsoleJournal journal;
    journal.add("строка журнала");
    LogWindow log(journal);
    log.takeNewLines();
    const QString why = place.attempt([&](const QString& path) { return log.saveTo(path); });
    QVERIFY2(why.contains(reason), qPrintable(why));
    QCOMPARE(place.damage(), QString());
  }

  void droppedConnectionGivesItsReason() {
    sim::AddressedSensor sensor(1, 195);
    QVERIFY(sensor.start());
    test::LinkHarness h({sensor.portName()});
    MainWindow window(h.model, *h.link);
    QVERIFY(h.connect());
    sensor.hangUp();
    QVERIFY(h.waitFor([&] { return window.lastReason().contains("Связь с датчиком потеряна"); }, 60s));
    QVERIFY(h.waitFor([&] { return window.findChild<QLabel*>("textConnect")->text() == bannerState(Banner::NoConnection)->text; }));
  }

  // Four poll lines a second bury the reasons: the window shows the reasons only, everything
  // but the frames, or all, and only the lines holding the searched text.
  void filterAndSearchPickTheLines() {
    ConsoleJournal journal;
    const char* frame = "3E11064F0A1B";
    const char* answer = "status answer = 3E11064F0A1B00C8";
    const char* reading = "CNT = 123456";  // a count in hex's digits is no frame
    const char* level = "Текущий уровень = 812 N";
    const char* plain = "PORT /dev/pts/7, адрес 17";
    const char* lost = "Связь с датчиком потеряна: датчик не отвечает";
    journal.add(plain);
    journal.add(frame);
    journal.add(answer);
    journal.add(reading);
    journal.add(level);
    journal.add(lost, true);
    LogWindow log(journal);
    log.takeNewLines();
    const auto shown = [&] {
      QStringList texts;
      for (const QString& line : log.text().split('\n', Qt::SkipEmptyParts)) texts << QString(line).remove(kStamp);
      return texts;
    };
    QCOMPARE(shown(), QStringList({plain, frame, answer, reading, level, lost}));
    log.showLines(LogWindow::Lines::AllButFrames);
    QCOMPARE(shown(), QStringList({plain, reading, level, lost}));
    log.showLines(LogWindow::Lines::Reasons);
    QCOMPARE(shown(), QStringList({lost}));
    // New lines pass the same filter.
    journal.add(frame);
    journal.add("Адрес 3 уже занят другим датчиком на линии: параметры не отправлены, адрес не изменён", true);
    log.takeNewLines();
    QCOMPARE(shown().size(), 2);
    QVERIFY(shown().back().startsWith("Адрес 3 уже занят"));

    log.showLines(LogWindow::Lines::All);
    log.search("pts/7");
    QCOMPARE(shown(), QStringList({plain}));
    log.search("ДАТЧИК НЕ");  // any case
    QCOMPARE(shown(), QStringList({lost}));
    log.search("");
    QCOMPARE(shown().size(), 8);
    // What is copied and saved is what is shown.
    log.showLines(LogWindow::Lines::Reasons);
    log.copy();
    QCOMPARE(QGuiApplication::clipboard()->text().count('\n'), 1);
  }

  void journalKeepsTheNewestLinesAndTheLastReason() {
    ConsoleJournal journal;
    journal.add("порт не открывается", true);
    journal.add("");  // spacing inside a reason
    journal.add("нет доступных портов", true);
    QCOMPARE(journal.lastReason()->text, QString("порт не открывается\nнет доступных портов"));
    journal.add("обычная строка");
    journal.add("связь потеряна", true);
    QCOMPARE(journal.lastReason()->text, QString("связь потеряна"));

    for (std::size_t i = 0; i < ConsoleJournal::kKept; ++i) journal.add("строка " + std::to_string(i));
    const auto all = journal.linesAfter(0);
    QCOMPARE(all.size(), ConsoleJournal::kKept);
    QCOMPARE(all.back().text, QString("строка %1").arg(ConsoleJournal::kKept - 1));
    QCOMPARE(all.front().seq + ConsoleJournal::kKept - 1, all.back().seq);
    // The reason outlives its lines.
    QCOMPARE(journal.lastReason()->text, QString("связь потеряна"));
    QCOMPARE(journal.linesAfter(all.back().seq).size(), std::size_t{0});
    QCOMPARE(journal.linesAfter(all.back().seq - 2).size(), std::size_t{2});
  }
};

QTEST_MAIN(LogWindowTest)
#include "test_log_window.moc"
