// The program as a process: options, start-up with a demo sensor, and shutdown.
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <csignal>

class ProgramTest : public QObject {
  Q_OBJECT

  static QProcessEnvironment env() {
    auto e = QProcessEnvironment::systemEnvironment();
    e.insert("QT_QPA_PLATFORM", "offscreen");
    return e;
  }

 private slots:
  void options_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::newRow("help") << QStringList{"--help"} << 0 << "--port NAME";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "tavrin-monitor 6.0";
    QTest::newRow("unknown") << QStringList{"--frobnicate"} << 2 << "unknown option";
    QTest::newRow("bad demo") << QStringList{"--demo", "rotary"} << 2 << "--demo needs";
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

  void closingWhileConnectedExitsPromptlyWithZero() {
    QProcess p;
    p.setProcessEnvironment(env());
    p.start(TAVRIN_MONITOR_PATH, {"--demo", "addressed"});
    QVERIFY(p.waitForStarted());
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    while (!out.contains("firmware =") && clock.elapsed() < 20000) {
      p.waitForReadyRead(200);
      out += p.readAllStandardOutput();
    }
    QVERIFY2(out.contains("firmware ="), out.constData());
    // Let the worker get into its polling, then close the window as the user would.
    QTest::qWait(1500);
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    // A worker that went on polling a closed port would keep the process alive past this.
    QVERIFY2(p.waitForFinished(60000), "the program did not stop");
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
  }
};

QTEST_GUILESS_MAIN(ProgramTest)
#include "test_program.moc"
