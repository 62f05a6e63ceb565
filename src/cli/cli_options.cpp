// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_options.h"

#include <QCommandLineParser>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <map>

#include "cli/cli_text.h"
#include "protocol/link_defaults.h"
#include "protocol/text.h"

namespace tavrin::cli {

namespace {

const std::vector<std::string> kCommands = {"ports", "find",      "scan",      "status", "settings",
                                           "apply", "calibrate", "calculate", "remote", "restore", "taring"};

}  // namespace

bool isCommand(const std::string& word) { return std::find(kCommands.begin(), kCommands.end(), word) != kCommands.end(); }

bool commandTakes(const std::string& command, const std::string& option) {
  if (option == "--pdf" || option == "--vehicle" || option == "--tank" || option == "--technician")
    return command == "taring";
  if (option == "--csv") return command == "status" || command == "taring";
  if (option == "--watch" || option == "--interval") return command == "status";
  if (option == "--value") return command == "calibrate";
  if (option == "--to" || option == "--window" || option == "--passes") return command == "scan";
  if (option == "--from") return command == "scan" || command == "settings" || command == "apply" || command == "taring";
  if (option == "--with-address" || option == "--ascii") return command == "settings";
  if (option == "--address")
    return command == "status" || command == "settings" || command == "calibrate" || command == "apply";
  if (option == "--image" || option == "--password-file" || option == "--timeout") return command == "restore";
  if (option == "--port" || option == "--no-scan") return command != "calculate" && command != "remote" && command != "taring";
  if (option == "--speed") return command != "calculate" && command != "remote" && command != "ports" && command != "taring";
  return true;
}

namespace {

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
      QCommandLineOption("lang", {}, "LANG"),     QCommandLineOption("passes", {}, "N"),
      QCommandLineOption("ascii", {}),            QCommandLineOption("timeout", {}, "S"),
      QCommandLineOption("pdf", {}, "OUT"),       QCommandLineOption("vehicle", {}, "TEXT"),
      QCommandLineOption("tank", {}, "TEXT"),     QCommandLineOption("technician", {}, "TEXT"),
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
      fail(say(TavrinCli::tr("неизвестный параметр: %1"), {echoed(fromQt(values[nth]))}));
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
      if (!v || v->empty()) fail(say(TavrinCli::tr("для --port нужно имя порта")));
      else o.ports.push_back(*v);
    } else if (name == "--speed") {
      const auto rate = v ? digitsValue(*v) : std::nullopt;
      if (!rate || std::find(kBaudRates.begin(), kBaudRates.end(), *rate) == kBaudRates.end())
        fail(say(TavrinCli::tr("для --speed нужна одна из скоростей 115200, 57600, 38400, 19200, 9600")));
      else o.speed = static_cast<int>(*rate);
    } else if (name == "--interval") {
      const auto s = v ? secondsValue(*v) : std::nullopt;
      if (!s) fail(say(TavrinCli::tr("для --interval нужно число секунд от 0.05 до 86400")));
      else o.interval = *s;
    } else if (name == "--image" || name == "--password-file") {
      if (!v || v->empty()) fail(say(TavrinCli::tr("для %1 нужно имя файла"), {name}));
      else (name == "--image" ? o.image : o.passwordFile) = *v;
    } else if (name == "--value") {
      if (!v) fail(say(TavrinCli::tr("для --value нужно число")));
      else o.value = *v;
    } else if (name == "--address") {
      // One address, or for apply a comma-separated list.
      const QStringList items = v ? QString::fromStdString(*v).split(',') : QStringList{};
      for (const QString& item : items) {
        const auto n = digitsValue(item.toStdString());
        if (!n || *n < 1 || *n > 254) {
          fail(say(TavrinCli::tr("для --address нужны сетевые адреса от 1 до 254")));
          break;
        }
        o.addresses.push_back(static_cast<int>(*n));
      }
      if (items.isEmpty()) fail(say(TavrinCli::tr("для --address нужны сетевые адреса от 1 до 254")));
    } else if (name == "--from") {
      // An address for scan, a profile for settings set and apply: read once the command is known.
      if (!v || v->empty()) fail(say(TavrinCli::tr("для --from нужен адрес (scan) или имя файла (settings set, apply)")));
      else fromValue = *v;
    } else if (name == "--to") {
      const auto n = v ? digitsValue(*v) : std::nullopt;
      if (!n || *n < 1 || *n > 254) fail(say(TavrinCli::tr("для --to нужен сетевой адрес от 1 до 254")));
      else o.scanTo = static_cast<int>(*n);
    } else if (name == "--lang") {
      const auto language = v ? languageNamed(QString::fromStdString(*v)) : std::nullopt;
      if (!language) fail(say(TavrinCli::tr("для --lang нужно en или ru")));
      else o.lang = language;
    } else if (name == "--pdf" || name == "--vehicle" || name == "--tank" || name == "--technician") {
      if (!v || (name == "--pdf" && v->empty())) fail(say(TavrinCli::tr("для %1 нужно значение"), {name}));
      else o.texts[name] = *v;
    } else if (name == "--with-address") {
      o.withAddress = true;
    } else if (name == "--ascii") {
      o.ascii = true;
    } else if (name == "--timeout") {
      const auto s = v ? secondsValue(*v) : std::nullopt;
      if (!s) fail(say(TavrinCli::tr("для --timeout нужно число секунд от 0.05 до 86400")));
      else o.timeout = *s;
    } else if (name == "--window") {
      const auto n = v ? digitsValue(*v) : std::nullopt;
      if (!n || *n > 1000) fail(say(TavrinCli::tr("для --window нужно число миллисекунд от 0 до 1000")));
      else o.window = static_cast<int>(*n);
    } else if (name == "--passes") {
      const auto n = v ? digitsValue(*v) : std::nullopt;
      if (!n || *n < 1 || *n > 9) fail(say(TavrinCli::tr("для --passes нужно число проходов от 1 до 9")));
      else o.passes = static_cast<int>(*n);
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
    fail(say(TavrinCli::tr("не задана команда")));
  } else if (!isCommand(o.command)) {
    fail(say(TavrinCli::tr("неизвестная команда: %1"), {echoed(o.command)}));
  } else {
    for (const auto& name : seen)
      if (!commandTakes(o.command, name)) fail(say(TavrinCli::tr("%1 не относится к команде %2"), {name, o.command}));
  }
  if (o.json && o.csv) fail(say(TavrinCli::tr("--json и --csv исключают друг друга")));
  if (fromValue && o.command == "scan") {
    const auto n = digitsValue(*fromValue);
    if (!n || *n < 1 || *n > 254) fail(say(TavrinCli::tr("для --from нужен сетевой адрес от 1 до 254")));
    else o.scanFrom = static_cast<int>(*n);
  } else if (fromValue) {
    o.from = fromValue;
  }
  if (o.scanFrom > o.scanTo) fail(say(TavrinCli::tr("--from не может быть больше --to")));
  if (o.addresses.size() > 1 && o.command != "apply") fail(say(TavrinCli::tr("--address принимает один адрес (список — только для apply)")));
  if (o.addresses.size() == 1 && o.command != "apply") o.address = o.addresses.front();
  return o;
}

}  // namespace tavrin::cli
