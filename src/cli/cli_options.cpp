// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_options.h"

#include <QCommandLineParser>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <map>

#include "protocol/link_defaults.h"
#include "protocol/text.h"

namespace tavrin::cli {

namespace {

const std::vector<std::string> kCommands = {"ports", "find",      "scan",      "status", "settings",
                                           "apply", "calibrate", "calculate", "remote", "restore"};

bool commandTakes(const std::string& command, const std::string& option) {
  if (option == "--watch" || option == "--interval" || option == "--csv") return command == "status";
  if (option == "--value") return command == "calibrate";
  if (option == "--to" || option == "--window") return command == "scan";
  if (option == "--from") return command == "scan" || command == "settings" || command == "apply";
  if (option == "--with-address") return command == "settings";
  if (option == "--address")
    return command == "status" || command == "settings" || command == "calibrate" || command == "apply";
  if (option == "--image" || option == "--password-file") return command == "restore";
  if (option == "--port" || option == "--no-scan") return command != "calculate" && command != "remote";
  if (option == "--speed") return command != "calculate" && command != "remote" && command != "ports";
  return true;
}

std::optional<double> secondsValue(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !(v >= 0.05) || v > 86400) return std::nullopt;
  return v;
}

// Arguments need not be UTF-8 (a file name); Latin-1 carries every byte through unchanged.
QString toQt(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }
std::string fromQt(const QString& s) { return s.toLatin1().toStdString(); }

// An option as typed: a letter after one dash, a word after two.
QString spelled(const QString& name) { return (name.size() == 1 ? "-" : "--") + name; }

// QCommandLineParser reads the arguments its own way; this command line differs from it in a
// few points, so each argument is handed over in a form the parser reads as meant here and
// turned back afterwards:
// - "-5" is a word (calculate -5) or a value (--value -5), never an option: it gets kWordMark in
//   front, as does an argument already starting with that mark;
// - only the spellings shown in the help are options ("-port" and "--q" are not), and an unknown
//   option is reported as typed, in its turn among the others: any other argument starting with
//   '-' (but "--") becomes the value of the hidden option kUnknown;
// - a word after "--" is never the command: "--" is followed by the hidden flag kEndMark, a
//   positional argument where that "--" ended the options, a flag where it was the value of the
//   option before it;
// - a flag given a value (--json=1) is the flag: the parser's complaint about it is ignored.
const QChar kWordMark = QChar(0x01);
const QString kUnknown = QStringLiteral("unknown-option");
const QString kEndMark = QStringLiteral("end-of-options");

QStringList handedOver(const std::vector<std::string>& args, const QStringList& spellings) {
  // parse() skips the program's name and warns about an empty list.
  QStringList out{args.empty() ? QStringLiteral("tavrin-cli") : toQt(args.front())};
  for (std::size_t i = 1; i < args.size(); ++i) {
    const QString a = toQt(args[i]);
    const bool negativeNumber = a.size() >= 2 && a[0] == '-' && a[1] >= '0' && a[1] <= '9';
    if (negativeNumber || a.startsWith(kWordMark)) {
      out << kWordMark + a;
    } else if (a == "--") {
      out << a << "--" + kEndMark;
    } else if (a.size() >= 2 && a[0] == '-' && !spellings.contains(a.section('=', 0, 0))) {
      out << "--" + kUnknown + "=" + a;
    } else {
      out << a;
    }
  }
  return out;
}

// A value or positional argument as it was typed.
std::string restored(const QString& s) {
  if (s.startsWith(kWordMark)) return fromQt(s.mid(1));
  const QString unknown = "--" + kUnknown + "=";
  if (s.startsWith(unknown)) return fromQt(s.mid(unknown.size()));
  return fromQt(s);
}

}  // namespace

CliOptions parseCliOptions(const std::vector<std::string>& args) {
  // The help is cliHelpText(), not the parser's; hence no descriptions, and no addHelpOption()
  // or addVersionOption(), which would add -?, --help-all and -v.
  const QList<QCommandLineOption> options = {
      QCommandLineOption({"help", "h"}, {}),      QCommandLineOption("version", {}),
      QCommandLineOption("no-scan", {}),          QCommandLineOption("json", {}),
      QCommandLineOption("csv", {}),              QCommandLineOption("watch", {}),
      QCommandLineOption({"quiet", "q"}, {}),     QCommandLineOption("port", {}, "NAME"),
      QCommandLineOption("speed", {}, "B"),       QCommandLineOption("interval", {}, "S"),
      QCommandLineOption("image", {}, "FILE"),    QCommandLineOption("password-file", {}, "F"),
      QCommandLineOption("value", {}, "N"),       QCommandLineOption("address", {}, "N"),
      QCommandLineOption("from", {}, "A"),        QCommandLineOption("to", {}, "B"),
      QCommandLineOption("window", {}, "MS"),     QCommandLineOption("with-address", {}),
  };
  QStringList spellings;
  for (const auto& option : options)
    for (const auto& name : option.names()) spellings << spelled(name);

  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.addOptions(options);
  parser.addOption(QCommandLineOption(kUnknown, {}, "ARGUMENT"));
  parser.addOption(QCommandLineOption(kEndMark, {}));
  // Unknown options never reach the parser and a flag's value is allowed, so the one complaint
  // left is a missing value, which shows below as an option without one: the texts are ours.
  parser.parse(handedOver(args, spellings));

  CliOptions o;
  std::optional<std::string> fromValue;
  std::vector<std::string> seen;
  auto fail = [&](std::string why) {
    if (o.error.empty()) o.error = std::move(why);
  };
  // Options in the order typed, each with its own value (none for one last on the line).
  std::map<QString, qsizetype> taken;
  for (const QString& qtName : parser.optionNames()) {
    if (qtName == kEndMark) continue;
    const QStringList values = parser.values(qtName);
    const qsizetype nth = taken[qtName]++;
    if (qtName == kUnknown) {
      fail("unknown option: " + fromQt(values[nth]));
      continue;
    }
    const std::optional<std::string> v = nth < values.size() ? std::optional(restored(values[nth])) : std::nullopt;
    const std::string name = fromQt(spelled(qtName));
    seen.push_back(name);
    if (name == "--help" || name == "-h") {
      o.help = true;
    } else if (name == "--version") {
      o.version = true;
    } else if (name == "--no-scan") {
      o.noScan = true;
    } else if (name == "--json") {
      o.json = true;
    } else if (name == "--csv") {
      o.csv = true;
    } else if (name == "--watch") {
      o.watch = true;
    } else if (name == "--quiet" || name == "-q") {
      o.quiet = true;
    } else if (name == "--port") {
      if (!v || v->empty()) fail("--port needs a port name");
      else o.ports.push_back(*v);
    } else if (name == "--speed") {
      const auto rate = v ? digitsValue(*v) : std::nullopt;
      if (!rate || std::find(kBaudRates.begin(), kBaudRates.end(), *rate) == kBaudRates.end())
        fail("--speed needs one of 115200, 57600, 38400, 19200, 9600");
      else o.speed = static_cast<int>(*rate);
    } else if (name == "--interval") {
      const auto s = v ? secondsValue(*v) : std::nullopt;
      if (!s) fail("--interval needs a number of seconds from 0.05 to 86400");
      else o.interval = *s;
    } else if (name == "--image" || name == "--password-file") {
      if (!v || v->empty()) fail(name + " needs a file name");
      else (name == "--image" ? o.image : o.passwordFile) = *v;
    } else if (name == "--value") {
      if (!v) fail("--value needs a number");
      else o.value = *v;
    } else if (name == "--address") {
      // One address, or for apply a comma-separated list.
      const QStringList items = v ? QString::fromStdString(*v).split(',') : QStringList{};
      for (const QString& item : items) {
        const auto n = digitsValue(item.toStdString());
        if (!n || *n < 1 || *n > 254) {
          fail("--address needs network addresses from 1 to 254");
          break;
        }
        o.addresses.push_back(static_cast<int>(*n));
      }
      if (items.isEmpty()) fail("--address needs network addresses from 1 to 254");
    } else if (name == "--from") {
      // An address for scan, a profile for settings set and apply: read once the command is known.
      if (!v || v->empty()) fail("--from needs an address (scan) or a file name (settings set, apply)");
      else fromValue = *v;
    } else if (name == "--to") {
      const auto n = v ? digitsValue(*v) : std::nullopt;
      if (!n || *n < 1 || *n > 254) fail("--to needs a network address from 1 to 254");
      else o.scanTo = static_cast<int>(*n);
    } else if (name == "--with-address") {
      o.withAddress = true;
    } else if (name == "--window") {
      const auto n = v ? digitsValue(*v) : std::nullopt;
      if (!n || *n > 1000) fail("--window needs a number of milliseconds from 0 to 1000");
      else o.window = static_cast<int>(*n);
    }
  }
  // The command is the first word before an ending "--"; empty words before it leave no trace.
  bool wordsOnly = false;
  for (const QString& p : parser.positionalArguments()) {
    if (p == "--" + kEndMark) {
      wordsOnly = true;
      continue;
    }
    const std::string word = restored(p);
    if (o.command.empty() && !wordsOnly) o.command = word;
    else o.words.push_back(word);
  }
  if (o.help || o.version) return o;
  if (o.command.empty()) {
    fail("no command given");
  } else if (std::find(kCommands.begin(), kCommands.end(), o.command) == kCommands.end()) {
    fail("unknown command: " + o.command);
  } else {
    for (const auto& name : seen)
      if (!commandTakes(o.command, name)) fail(name + " does not apply to " + o.command);
  }
  if (o.json && o.csv) fail("--json and --csv exclude each other");
  if (fromValue && o.command == "scan") {
    const auto n = digitsValue(*fromValue);
    if (!n || *n < 1 || *n > 254) fail("--from needs a network address from 1 to 254");
    else o.scanFrom = static_cast<int>(*n);
  } else if (fromValue) {
    o.from = fromValue;
  }
  if (o.scanFrom > o.scanTo) fail("--from must not be above --to");
  if (o.addresses.size() > 1 && o.command != "apply") fail("--address takes one address but for apply");
  if (o.addresses.size() == 1 && o.command != "apply") o.address = o.addresses.front();
  return o;
}

const char* cliHelpText() {
  return "Usage: tavrin-cli COMMAND [options]\n"
         "The sensor work of TavrinMonitor without the window, for terminals and scripts.\n"
         "Results go to standard output; the link's console lines and errors go to standard error.\n"
         "\n"
         "Commands:\n"
         "  ports                          serial ports: name, description, manufacturer, USB ids\n"
         "  find                           search for a sensor; prints kind, port, address, firmware\n"
         "  scan [--from A] [--to B] [--window MS] [--json]\n"
         "                                 every Addressed sensor on a shared line (the first port\n"
         "                                 given, or the first that opens): asks addresses A to B\n"
         "                                 (default 1-254) for their version, one line or JSON\n"
         "                                 object per sensor found; MS (default 12) is the silence\n"
         "                                 after a reply's wire time: more for slow adapters\n"
         "  status [--watch] [--interval S] [--json|--csv]\n"
         "                                 one reading (temperature, level, CNT, percentage, stable),\n"
         "                                 or one every S seconds (default 1) until interrupted;\n"
         "                                 stable once 7 to 10 readings in a row (by filter level)\n"
         "                                 moved CNT by less than 100, so never on a single reading\n"
         "  settings get [--json [--with-address]]\n"
         "                                 the sensor's settings as KEY=VALUE lines; --json prints\n"
         "                                 a profile (see README), without the network address\n"
         "                                 unless --with-address\n"
         "  settings set KEY=VALUE...      write settings as the settings tab's \"Установить\" does;\n"
         "                                 unknown keys and unacceptable values are refused before\n"
         "                                 anything is sent. Keys by sensor kind:\n"
         "                                   Addressed:    valueIP varD varT varFrequency varG varS\n"
         "                                   PagedDigital: valueIP varMinD varMaxD varAutoGenType\n"
         "                                                 varAutoGenint varS VarComSpeed\n"
         "                                   PagedAnalog:  varTypeA varMinD varMaxD varRez varS\n"
         "  settings set --from FILE       write a profile's settings, with the same checks\n"
         "  apply --from FILE (--port P... | --address LIST)\n"
         "                                 write a profile onto several sensors: each port named,\n"
         "                                 or each address (3,17,200) of the first port's line;\n"
         "                                 one row per sensor (where, kind, result, what differed);\n"
         "                                 a sensor of another kind is skipped as refused; the\n"
         "                                 exit status is the worst of them\n"
         "  calibrate full|empty [--value N]\n"
         "                                 set the full or empty point from the current reading,\n"
         "                                 or to the value N\n"
         "  calculate LENGTH               calibration points of a probe LENGTH cm long (14-100)\n"
         "  remote request TYPE [FIELD=VALUE...]\n"
         "                                 request string for a remote Addressed sensor; TYPE is\n"
         "                                 status, full, empty or settings; fields valueIPforGen,\n"
         "                                 Newlevel, NewVarD, NewvarT, NewvarG, NewvarS\n"
         "  remote decode TEXT             decode a remote sensor's reply string\n"
         "  restore --port P [--image FILE] [--password-file F]\n"
         "                                 restore an Addressed sensor's firmware through its\n"
         "                                 bootloader on port P: switch the sensor off and on when\n"
         "                                 asked; then it is reconnected on P alone. --image names\n"
         "                                 the program file of exactly 5376 bytes (42 x 128),\n"
         "                                 required unless this build carries a program for\n"
         "                                 sensors; its SHA-256 is printed. The service password is read from\n"
         "                                 the terminal without echo, or from the first line of F;\n"
         "                                 never from the command line. A progress bar on a\n"
         "                                 terminal, otherwise one percentage line per 5 %\n"
         "\n"
         "Options:\n"
         "  --port NAME    try this port first (repeatable); for virtual ports\n"
         "  --no-scan      use only the ports named with --port, never the machine's own\n"
         "  --speed B      connecting baud rate: 115200, 57600, 38400, 19200 (default) or 9600\n"
         "  --address N    status, settings, calibrate: the Addressed sensor at N on a shared line\n"
         "                 (found by scan), on the first port given or the first that opens\n"
         "  --json         one JSON object per result or reading (one per line with --watch)\n"
         "  --csv          status as comma-separated rows under a header line\n"
         "  --quiet, -q    no console lines of the link on standard error\n"
         "  --help         show this text\n"
         "  --version      show the version\n"
         "\n"
         "Exit status:\n"
         "  0  done\n"
         "  1  trouble inside the program\n"
         "  2  bad input: unknown command, option or key, or an unacceptable value (nothing sent);\n"
         "     restore: a wrong service password, no --image where it is needed, or an image\n"
         "     file of the wrong size\n"
         "  3  no port: no port to try opens; restore: the port failed before anything was sent\n"
         "  4  no sensor: no sensor answered on the ports tried; restore: interrupted before the\n"
         "     bootloader answered, or the image was sent but no sensor answered afterwards\n"
         "  5  refused by the sensor: it did not take what was sent\n"
         "  6  exchange failed: the line failed or no valid reply came; the connection dropped\n"
         "     (a write whose answer was lost or garbled may have been taken: read it back);\n"
         "     restore: sending stopped early (the firmware is incomplete: restore it again)\n";
}

}  // namespace tavrin::cli
