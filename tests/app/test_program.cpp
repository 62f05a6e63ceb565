// SPDX-License-Identifier: GPL-3.0-or-later
// The program as a process: options, start-up with a demo sensor, and shutdown.
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "support/unwritable_place.h"

class ProgramTest : public QObject {
  Q_OBJECT

  static QProcessEnvironment env() {
    auto e = QProcessEnvironment::systemEnvironment();
    e.insert("QT_QPA_PLATFORM", "offscreen");
    // The texts these tests read are the ones a locale without a translation gets.
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) e.remove(v);
    e.insert("LANG", "C.UTF-8");
    return e;
  }

 private slots:
  void options_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::newRow("help") << QStringList{"--help"} << 0 << "--port NAME";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "tavrin-monitor 6.0";
    QTest::newRow("unknown") << QStringList{"--frobnicate"} << 2 << "unknown option: --frobnicate";
    QTest::newRow("first wrong one named") << QStringList{"--port", "/dev/x", "--bogus", "-wrong"} << 2
                                           << "unknown option: --bogus";
    QTest::newRow("bad demo") << QStringList{"--demo", "rotary"} << 2 << "--demo needs";
    QTest::newRow("bad demo, joined") << QStringList{"--demo=foo"} << 2 << "--demo needs";
    QTest::newRow("empty port") << QStringList{"--port="} << 2 << "--port needs a port name";
    QTest::newRow("stray word") << QStringList{"addressed"} << 2 << "unexpected argument: addressed";
    QTest::newRow("unknown language") << QStringList{"--lang", "xx"} << 2 << "--lang needs en or ru";
    // A program file that is none is refused before the window opens.
    QTest::newRow("a device for a program file") << QStringList{"--firmware-image", "/dev/null"} << 2
                                                 << "--firmware-image /dev/null: cannot be read: not a regular file";
    QTest::newRow("missing program file") << QStringList{"--firmware-image", "/nonexistent/program.bin"} << 2
                                          << "--firmware-image /nonexistent/program.bin:";
    // Qt's own options reach the toolkit: the window starts offscreen and --version answers.
    QTest::newRow("Qt's options") << QStringList{"-platform", "offscreen", "-style", "Fusion", "--version"} << 0
                                  << "tavrin-monitor 6.0";
  }
  void options() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QProcess p;
    p.setProcessEnvironment(env());
    p.start(TAVRIN_MONITOR_PATH, args);
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), exitCode);
    const QString all = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    QVERIFY2(all.contains(output), qPrintable(all));
  }

  // What the program prints on the terminal follows --lang, else the locale, and stays English
  // where the locale has no translation, as it always was.
  void terminalLanguage_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("output");
    QTest::newRow("Russian help") << "ru_RU.UTF-8" << QStringList{"--help"} << "Использование: tavrin-monitor [параметры]";
    QTest::newRow("Russian error") << "ru_RU.UTF-8" << QStringList{"--bogus"} << "неизвестный параметр: --bogus";
    QTest::newRow("no German translation") << "de_DE.UTF-8" << QStringList{"--help"} << "Usage: tavrin-monitor [options]";
    QTest::newRow("--lang en over the locale") << "ru_RU.UTF-8" << QStringList{"--lang", "en", "--bogus"}
                                               << "unknown option: --bogus";
    QTest::newRow("--lang=ru") << "C.UTF-8" << QStringList{"--lang=ru", "--port="} << "--port: нужно имя порта";
  }
  void terminalLanguage() {
    QFETCH(QString, lang);
    QFETCH(QStringList, args);
    QFETCH(QString, output);
    auto e = env();
    e.insert("LANG", lang);
    QProcess p;
    p.setProcessEnvironment(e);
    p.start(TAVRIN_MONITOR_PATH, args);
    QVERIFY(p.waitForFinished(20000));
    const QString all = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    QVERIFY2(all.startsWith(output), qPrintable(all));
  }

  // The window's language: --lang, else the locale's; Russian where there is no translation.
  void language_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("english");
    QTest::newRow("English locale") << "en_US.UTF-8" << QStringList{} << true;
    QTest::newRow("--lang en") << "C.UTF-8" << QStringList{"--lang", "en"} << true;
    QTest::newRow("no German translation") << "de_DE.UTF-8" << QStringList{} << false;
    QTest::newRow("--lang ru over the locale") << "en_GB.UTF-8" << QStringList{"--lang", "ru"} << false;
  }
  void language() {
    QFETCH(QString, lang);
    QFETCH(QStringList, args);
    QFETCH(bool, english);
    auto e = env();
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LANGUAGE"}) e.remove(v);
    e.insert("LANG", lang);
    e.insert("TAVRIN_PRINT_TITLES", "1");
    QProcess p;
    p.setProcessEnvironment(e);
    p.start(TAVRIN_MONITOR_PATH, args << "--no-scan");
    QVERIFY(p.waitForStarted());
    QByteArray err;
    QElapsedTimer clock;
    clock.start();
    while (!err.contains("tabs:") && clock.elapsed() < 20000) {
      p.waitForReadyRead(200);
      err += p.readAllStandardError();
    }
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(60000));
    err += p.readAllStandardError();
    const QString all = QString::fromUtf8(err);
    const QString menus = english ? "menus: Setup | Help" : "menus: Настройка | Справка";
    const QString tabs = english ? "tabs: Settings | Calibration | Taring | Service"
                                 : "tabs: Настройки | Калибровка | Тарирование | Сервис";
    QVERIFY2(all.contains(menus + "\n" + tabs + "\n"), qPrintable(all));
  }

  void closingWhileConnectedExitsPromptlyWithZero() {
    QTemporaryDir dir;
    const QString log = dir.filePath("console.log");
    QProcess p;
    p.setProcessEnvironment(env());
    p.start(TAVRIN_MONITOR_PATH, {"--demo", "addressed", "--log", log});
    QVERIFY(p.waitForStarted());
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    while (!out.contains("firmware =") && clock.elapsed() < 20000) {
      p.waitForReadyRead(200);
      out += p.readAllStandardOutput();
    }
    QVERIFY2(out.contains("firmware ="), out.constData());
    // The service tab may hold a typed password: no core file may carry it away.
    QFile limits(QString("/proc/%1/limits").arg(p.processId()));
    if (limits.open(QIODevice::ReadOnly)) {
      const QByteArray all = limits.readAll();
      const QRegularExpression core("Max core file size\\s+0\\s+0\\s");
      QVERIFY2(core.match(QString::fromUtf8(all)).hasMatch(), all.constData());
    }
    // Let the worker get into its polling, then close the window as the user would.
    QTest::qWait(1500);
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    // A worker that went on polling a closed port would keep the process alive past this.
    QVERIFY2(p.waitForFinished(60000), "the program did not stop");
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);

    // The log holds the console's lines, each after a time stamp, frames and diagnostics alike.
    out += p.readAllStandardOutput();
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> logged = file.readAll().split('\n');
    const QList<QByteArray> printed = out.split('\n');
    QVERIFY(logged.size() > 5);
    const QRegularExpression stamp("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} ");
    for (int i = 0; i + 1 < logged.size(); ++i) {
      const QString line = QString::fromUtf8(logged[i]);
      QVERIFY2(stamp.match(line).hasMatch(), qPrintable(line));
      QVERIFY2(printed.contains(logged[i].mid(24)), logged[i].constData());
    }
    QVERIFY(out.contains("status answer = 3E01F0"));
    // A demo searches its own port only, never the machine's.
    const QRegularExpression demoPort("на порту (\\S+)\n");
    const auto port = demoPort.match(QString::fromUtf8(out));
    QVERIFY2(port.hasMatch(), out.constData());
    QVERIFY2(out.contains("Доступные порты:\n" + port.captured(1).toUtf8() + "\n"), out.constData());
  }

  // A log that can no longer be written (here a full device) is given up with one console
  // line; the program goes on connecting and polling.
  void logOnAFullDisk() {
    if (!QFile::exists("/dev/full")) QSKIP("no /dev/full here");
    QProcess p;
    p.setProcessEnvironment(env());
    p.start(TAVRIN_MONITOR_PATH, {"--demo", "addressed", "--log", "/dev/full"});
    QVERIFY(p.waitForStarted());
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    while (out.count("CNT = ") < 2 && clock.elapsed() < 20000) {
      p.waitForReadyRead(200);
      out += p.readAllStandardOutput();
    }
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(60000));
    out += p.readAllStandardOutput();
    QVERIFY2(out.count("CNT = ") >= 2, out.constData());
    QCOMPARE(out.count("Журнал /dev/full больше не пишется"), 1);
    QCOMPARE(p.exitCode(), 0);
  }

  // A log file on a disk that fills: the lines that fit are kept whole, the one that did not
  // is cut back off, and the console names the system's reason once.
  void logOnAFillingDiskEndsWithAWholeLine() {
    // The earlier log all but fills its page: a few lines more fill the disk.
    QByteArray earlier;
    while (earlier.size() < 3900) earlier += "2026-01-01 00:00:00.000 earlier line\n";
    tavrin::test::UnwritablePlace place(tavrin::test::UnwritablePlace::FullDisk, "console.log", earlier);
    if (!place.skipReason().isEmpty()) QSKIP(qPrintable(place.skipReason()));
    QProcess p;
    p.setProcessEnvironment(env());
    p.start(TAVRIN_MONITOR_PATH, {"--demo", "addressed", "--log", place.path()});
    QVERIFY(p.waitForStarted());
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    while (!out.contains("больше не пишется") && clock.elapsed() < 30000) {
      p.waitForReadyRead(200);
      out += p.readAllStandardOutput();
    }
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(60000));
    out += p.readAllStandardOutput();
    QCOMPARE(out.count("Журнал " + place.path().toUtf8() + " больше не пишется"), 1);
    // The system's own words follow, in the program's language.
    const QRegularExpression named("больше не пишется: Запись прервана[^\n]* \\([^)\n]+\\)\n");
    QVERIFY2(named.match(QString::fromUtf8(out)).hasMatch(), out.constData());
    QFile file(place.path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray kept = file.readAll();
    QVERIFY(kept.startsWith(earlier) && kept.size() > earlier.size());
    QVERIFY(kept.endsWith('\n'));
  }

  // A FIFO as the log would hold the start until something read it: refused at once.
  void logIntoAFifoIsRefused() {
    tavrin::test::UnwritablePlace place(tavrin::test::UnwritablePlace::Fifo, "console.log");
    if (!place.skipReason().isEmpty()) QSKIP(qPrintable(place.skipReason()));
    QProcess p;
    p.setProcessEnvironment(env());
    p.start(TAVRIN_MONITOR_PATH, {"--log", place.path()});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY2(p.readAllStandardError().contains("FIFO"), "no reason given");
    QCOMPARE(place.damage(), QString());
  }
};

QTEST_GUILESS_MAIN(ProgramTest)
#include "test_program.moc"
