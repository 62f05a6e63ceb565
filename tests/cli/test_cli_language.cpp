// SPDX-License-Identifier: GPL-3.0-or-later
// tavrin-cli's language: Russian texts with --lang ru or a Russian locale, today's English
// texts with --lang en or a locale without a translation (C, de_DE), chosen before the first
// text, help and option errors included; and an English catalogue with every text translated.
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include "support/catalogue.h"
#include "support/process_run.h"

namespace {

using tavrin::test::Run;

Run cliIn(const QString& lang, const QStringList& args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LANGUAGE"}) env.remove(name);
  env.insert("LANG", lang);
  p.setProcessEnvironment(env);
  p.start(TAVRIN_CLI_PATH, args);
  return tavrin::test::finish(p);
}

}  // namespace

class CliLanguageTest : public QObject {
  Q_OBJECT

 private slots:
  void language_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");  // the first line of standard output
    QTest::addColumn<QString>("err");  // the end of standard error
    const QString ruHelp = "Использование: tavrin-cli COMMAND [параметры]";
    const QString enHelp = "Usage: tavrin-cli COMMAND [options]";
    // clang-format off
    QTest::newRow("help, C locale") << "C.UTF-8" << QStringList{"--help"} << 0 << enHelp << "";
    QTest::newRow("help, Russian locale") << "ru_RU.UTF-8" << QStringList{"--help"} << 0 << ruHelp << "";
    QTest::newRow("help, German locale") << "de_DE.UTF-8" << QStringList{"--help"} << 0 << enHelp << "";
    QTest::newRow("help, --lang ru") << "C.UTF-8" << QStringList{"--help", "--lang", "ru"} << 0 << ruHelp << "";
    QTest::newRow("help, --lang en over the locale") << "ru_RU.UTF-8" << QStringList{"--lang=en", "--help"} << 0 << enHelp << "";
    QTest::newRow("command help, --lang ru") << "C.UTF-8" << QStringList{"--lang", "RU", "calculate", "-h"} << 0
        << "Использование: tavrin-cli calculate LENGTH [параметры]" << "";
    QTest::newRow("unknown command, C") << "C.UTF-8" << QStringList{"frobnicate"} << 2 << ""
        << "tavrin-cli: unknown command: frobnicate\ntry 'tavrin-cli --help'\n";
    QTest::newRow("unknown command, --lang ru after it") << "C.UTF-8" << QStringList{"frobnicate", "--lang", "ru"} << 2 << ""
        << "tavrin-cli: неизвестная команда: frobnicate\nподробнее: 'tavrin-cli --help'\n";
    QTest::newRow("option error, Russian locale") << "ru_RU.UTF-8" << QStringList{"status", "--interval", "x"} << 2 << ""
        << "tavrin-cli: для --interval нужно число секунд от 0.05 до 86400\nподробнее: 'tavrin-cli status --help'\n";
    QTest::newRow("option error, --lang en") << "ru_RU.UTF-8" << QStringList{"status", "--interval", "x", "--lang", "en"} << 2 << ""
        << "tavrin-cli: --interval needs a number of seconds from 0.05 to 86400\ntry 'tavrin-cli status --help'\n";
    QTest::newRow("no such language") << "C.UTF-8" << QStringList{"status", "--lang", "de"} << 2 << ""
        << "tavrin-cli: --lang needs en or ru\ntry 'tavrin-cli status --help'\n";
    QTest::newRow("command's words, --lang ru") << "C.UTF-8" << QStringList{"calibrate", "middle", "--lang", "ru"} << 2 << ""
        << "tavrin-cli: для calibrate нужно full или empty\nподробнее: 'tavrin-cli calibrate --help'\n";
    QTest::newRow("no port, Russian locale") << "ru_RU.UTF-8" << QStringList{"find", "-q", "--no-scan", "--port", "/dev/tavrin-no-such-port"} << 3 << ""
        << "tavrin-cli: нет порта: ни один из портов не открывается (/dev/tavrin-no-such-port: такого порта нет (адаптер отключён или имя неверно))\n";
    // Why the port did not open is in the one line --quiet keeps, in the chosen language.
    QTest::newRow("no port, C") << "C.UTF-8" << QStringList{"find", "-q", "--no-scan", "--port", "/dev/tavrin-no-such-port"} << 3 << ""
        << "tavrin-cli: no port to try: none of the ports opens (/dev/tavrin-no-such-port: no such port (the adapter is unplugged or the name is wrong))\n";
    QTest::newRow("no port at an address, --lang en") << "ru_RU.UTF-8" << QStringList{"status", "-q", "--lang", "en", "--address", "3", "--no-scan", "--port", "/dev/tavrin-no-such-port"} << 3 << ""
        << "tavrin-cli: no port to try: none of the ports opens (/dev/tavrin-no-such-port: no such port (the adapter is unplugged or the name is wrong))\n";
    QTest::newRow("calculate, --lang en") << "ru_RU.UTF-8" << QStringList{"calculate", "10", "--lang", "en"} << 2 << ""
        << "tavrin-cli: A length under 15 cm is not allowed\n";
    QTest::newRow("calculate, --lang ru") << "C.UTF-8" << QStringList{"calculate", "150", "--lang", "ru"} << 2 << ""
        << "tavrin-cli: Длина больше 100см не рассчитывается\n";
    QTest::newRow("remote decode, --lang en") << "ru_RU.UTF-8" << QStringList{"remote", "decode", "3E02F01D6419722000001F43000017580000530080000002", "-q", "--lang", "en"} << 0
        << "Network address = 2" << "";
    QTest::newRow("remote decode, --lang ru") << "C.UTF-8" << QStringList{"remote", "decode", "3E02F01D6419722000001F43000017580000530080000002", "-q", "--lang", "ru"} << 0
        << "Сетевой адрес = 2" << "";
    QTest::newRow("remote decode refused, --lang en") << "ru_RU.UTF-8" << QStringList{"remote", "decode", "0102", "-q", "--lang", "en"} << 2 << ""
        << "tavrin-cli:  Packet start not found! Format: 3E\n";
    // Machine output stays as it is in any language.
    QTest::newRow("results, --lang ru") << "C.UTF-8" << QStringList{"calculate", "50", "--lang", "ru"} << 0 << "full=69711 empty=39486" << "";
    // clang-format on
  }
  void language() {
    QFETCH(QString, lang);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Run r = cliIn(lang, args);
    QVERIFY2(r.exitCode == exitCode, qPrintable(r.out + r.err));
    QCOMPARE(r.out.section('\n', 0, 0), out);
    QVERIFY2(err.isEmpty() ? r.err.isEmpty() : r.err.endsWith(err), qPrintable(r.err));
    if (!err.isEmpty()) QCOMPARE(r.err.count('\n'), err.count('\n'));
  }

  // Every text of the catalogue has its translation, with the same placeholders and the
  // same line ends as its source, and every text the sources wrap is in it: a text left out
  // would be printed in Russian to scripts that read English.
  void catalogueComplete() {
    const QString root = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/../../";
    const QString path = root + "translations/tavrin-cli_en.ts";
    int messages = 0;
    const QStringList wrong = tavrin::test::catalogueFaults(path, &messages);
    QVERIFY(messages > 100);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
    // The certificate that taring report draws speaks the command line's language.
    const auto gaps =
        tavrin::test::catalogueGaps(path,
                                    {root + "src/cli", root + "src/report/taring_certificate.cpp",
                                     root + "src/logic/reason_words.cpp", root + "src/logic/words.cpp"},
                                    root + "src");
    if (!gaps) QSKIP("no lupdate here (scripts/setup installs it)");
    QVERIFY2(gaps->isEmpty(), qPrintable("run the tavrin_cli_lupdate target and translate:\n" + gaps->join('\n')));
  }
};

QTEST_GUILESS_MAIN(CliLanguageTest)
#include "test_cli_language.moc"
