// SPDX-License-Identifier: GPL-3.0-or-later
// tavrin-cli's command line as parsed, without running anything: which word is the command,
// which are its words, which option takes which value, and which fault is reported. The
// oddities are deliberate and scripts may lean on them: "-5" is a word, "--" ends the options
// and the command with them, a flag ignores a value given with "=", help and version win over
// any fault, and the first fault in the order typed is the one reported.
#include <QTest>

#include "cli/cli_options.h"
#include "logic/language.h"

using namespace tavrin::cli;

namespace {

// What main() does with the result, in its order: help, version, the fault, or the command
// with its words, then the options in one fixed order.
QString outcome(const CliOptions& o) {
  if (o.help) return "help";
  if (o.version) return "version";
  if (!o.error.empty()) return "error: " + QString::fromStdString(o.error);
  QStringList parts{QString::fromStdString(o.command)};
  for (const auto& word : o.words) parts << QString::fromStdString(word);
  for (const auto& port : o.ports) parts << "--port=" + QString::fromStdString(port);
  if (o.noScan) parts << "--no-scan";
  if (o.speed) parts << "--speed=" + QString::number(*o.speed);
  if (o.interval != 1.0) parts << "--interval=" + QString::number(o.interval);
  if (o.value) parts << "--value=" + QString::fromStdString(*o.value);
  if (o.image) parts << "--image=" + QString::fromStdString(*o.image);
  if (o.passwordFile) parts << "--password-file=" + QString::fromStdString(*o.passwordFile);
  if (o.json) parts << "--json";
  if (o.csv) parts << "--csv";
  if (o.watch) parts << "--watch";
  if (o.quiet) parts << "--quiet";
  return parts.join(' ');
}

}  // namespace

class CliOptionsTest : public QObject {
  Q_OBJECT

 private slots:
  // The texts are Russian in the source: the expectations below are the English ones.
  void initTestCase() {
    QVERIFY(tavrin::useLanguage(*QCoreApplication::instance(), "tavrin-cli", tavrin::Language::English));
  }

  void parse_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");
    // clang-format off
    // Options anywhere after the program's name, in both value forms.
    QTest::newRow("options before the command") << QStringList{"--port", "/dev/a", "--no-scan", "-q", "find"} << "find --port=/dev/a --no-scan --quiet";
    QTest::newRow("options between words") << QStringList{"settings", "--port", "a", "set", "varS=x", "--json"} << "settings set varS=x --port=a --json";
    QTest::newRow("=VALUE form") << QStringList{"status", "--speed=9600", "--interval=0.5", "--watch", "--csv"} << "status --speed=9600 --interval=0.5 --csv --watch";
    QTest::newRow("repeated --port keeps the order") << QStringList{"find", "--port", "b", "--port=a", "--port", "c"} << "find --port=b --port=a --port=c";
    QTest::newRow("restore's files") << QStringList{"restore", "--port", "p", "--image", "f.bin", "--password-file=pw"} << "restore --port=p --image=f.bin --password-file=pw";
    // A value is the next argument whatever it looks like.
    QTest::newRow("negative --value") << QStringList{"calibrate", "full", "--value", "-5"} << "calibrate full --value=-5";
    QTest::newRow("option-like value") << QStringList{"status", "--port", "--json"} << "status --port=--json";
    QTest::newRow("empty --value=") << QStringList{"calibrate", "empty", "--value="} << "calibrate empty --value=";
    QTest::newRow("a flag ignores =VALUE") << QStringList{"status", "--json=no"} << "status --json";
    // Words that start with '-'.
    QTest::newRow("negative number") << QStringList{"calculate", "-5"} << "calculate -5";
    QTest::newRow("negative number first") << QStringList{"-5", "calculate"} << "error: unknown command: -5";
    QTest::newRow("-- then options as words") << QStringList{"remote", "decode", "--", "-x", "--json", "--"} << "remote decode -x --json --";
    QTest::newRow("-- as a value does not end options") << QStringList{"find", "--port", "--", "--json"} << "find --port=-- --json";
    QTest::newRow("no command after --") << QStringList{"--", "status"} << "error: no command given";
    // Which command takes which option.
    QTest::newRow("--port to calculate") << QStringList{"calculate", "50", "--port", "a"} << "error: --port does not apply to calculate";
    QTest::newRow("--speed to ports") << QStringList{"--speed", "9600", "ports"} << "error: --speed does not apply to ports";
    QTest::newRow("--watch to find") << QStringList{"find", "--watch"} << "error: --watch does not apply to find";
    QTest::newRow("--value to status") << QStringList{"status", "--value", "5"} << "error: --value does not apply to status";
    QTest::newRow("--image to find") << QStringList{"find", "--image", "f"} << "error: --image does not apply to find";
    // Missing and unacceptable values.
    QTest::newRow("missing --port") << QStringList{"find", "--port"} << "error: --port needs a port name";
    QTest::newRow("empty --port=") << QStringList{"find", "--port="} << "error: --port needs a port name";
    QTest::newRow("missing --value") << QStringList{"calibrate", "full", "--value"} << "error: --value needs a number";
    QTest::newRow("missing --password-file") << QStringList{"restore", "--password-file"} << "error: --password-file needs a file name";
    QTest::newRow("speed not a rate") << QStringList{"find", "--speed", "1200"} << "error: --speed needs one of 115200, 57600, 38400, 19200, 9600";
    QTest::newRow("speed with a sign") << QStringList{"find", "--speed=+9600"} << "error: --speed needs one of 115200, 57600, 38400, 19200, 9600";
    QTest::newRow("interval too short") << QStringList{"status", "--interval", "0.01"} << "error: --interval needs a number of seconds from 0.05 to 86400";
    QTest::newRow("interval with a unit") << QStringList{"status", "--interval=2s"} << "error: --interval needs a number of seconds from 0.05 to 86400";
    QTest::newRow("interval beyond a day") << QStringList{"status", "--interval", "86401"} << "error: --interval needs a number of seconds from 0.05 to 86400";
    // Unknown options are reported as typed; only the spellings of the help are options.
    QTest::newRow("unknown option") << QStringList{"status", "--colour=red"} << "error: unknown option: --colour=red";
    QTest::newRow("one dash for a word") << QStringList{"find", "-port", "a"} << "error: unknown option: -port";
    QTest::newRow("two dashes for a letter") << QStringList{"find", "--q"} << "error: unknown option: --q";
    QTest::newRow("letters run together") << QStringList{"find", "-qh"} << "error: unknown option: -qh";
    QTest::newRow("-.5 is no number") << QStringList{"calculate", "-.5"} << "error: unknown option: -.5";
    // The first fault typed is the one reported; the command's own checks come after.
    QTest::newRow("bad value before unknown") << QStringList{"find", "--speed", "1", "--bogus"} << "error: --speed needs one of 115200, 57600, 38400, 19200, 9600";
    QTest::newRow("unknown before bad value") << QStringList{"find", "--bogus", "--speed", "1"} << "error: unknown option: --bogus";
    QTest::newRow("fault before the command's") << QStringList{"frobnicate", "--port"} << "error: --port needs a port name";
    QTest::newRow("--lang") << QStringList{"status", "--lang", "fr"} << "error: --lang needs en or ru";
    QTest::newRow("json and csv") << QStringList{"status", "--json", "--csv"} << "error: --json and --csv exclude each other";
    // Help and version.
    QTest::newRow("--help") << QStringList{"--help"} << "help";
    QTest::newRow("-h over any fault") << QStringList{"frobnicate", "--bogus", "-h"} << "help";
    QTest::newRow("--version") << QStringList{"status", "--version"} << "version";
    QTest::newRow("--help over --version") << QStringList{"--version", "--help"} << "help";
    // No command, or no such command.
    QTest::newRow("nothing") << QStringList{} << "error: no command given";
    QTest::newRow("options only") << QStringList{"--json", "--port", "a"} << "error: no command given";
    QTest::newRow("empty words before the command") << QStringList{"", "status"} << "status";
    QTest::newRow("unknown command") << QStringList{"frobnicate", "--port", "a"} << "error: unknown command: frobnicate";
    // clang-format on
  }
  void parse() {
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    std::vector<std::string> argv{"tavrin-cli"};
    for (const auto& a : args) argv.push_back(a.toStdString());
    QCOMPARE(outcome(parseCliOptions(argv)), expected);
  }

  // Bytes that are not UTF-8 (a file name in another encoding) arrive as they were.
  void bytesKept() {
    const std::string name = "/dev/\xff\xfe";
    const CliOptions o = parseCliOptions({"tavrin-cli", "find", "--port", name, "--no-scan"});
    QVERIFY2(o.error.empty(), o.error.c_str());
    QVERIFY(o.ports == std::vector<std::string>{name});
  }
};

QTEST_GUILESS_MAIN(CliOptionsTest)
#include "test_cli_options.moc"
