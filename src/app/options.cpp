// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/options.h"

#include <QCommandLineParser>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace tavrin {

namespace {

// What QApplication itself understands; accepted here so that they reach it untouched.
const char* const kQtValueOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin", "style",
                                       "stylesheet", "session", "display", "geometry", "qwindowgeometry",
                                       "qwindowtitle", "qwindowicon", "title", "qmljsdebugger"};
// These take no value. The split matters: an option from the list above placed here would leave
// its value as a stray argument, and parseOptions would refuse the command line.
const char* const kQtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// The accepted values of --demo, compared exactly, including case. The error message prints this
// same list.
const QStringList kDemoKinds = {"addressed", "digital", "analog", "bootloader", "bus"};

// The argument as the user typed it for an option the parser did not know.
QString typedArgument(const QStringList& args, const QString& name) {
  // Starts at 1 to skip the program's name. The part from '=' on is cut off before comparing, so
  // for "-foo=3" and the name "foo" the result is "-foo", with the dash the user typed.
  for (int i = 1; i < args.size(); ++i) {
    QString a = args[i];
    if (!a.startsWith('-')) continue;
    a = a.section('=', 0, 0);
    if (a == "-" + name || a == "--" + name) return a;
  }
  // Fallback when no argument matches the name as a whole.
  return "--" + name;
}

// The catalogue of the terminal's language, apart from the window's: under a locale with no
// translation the window is Russian while the terminal keeps the English it always had.
std::unique_ptr<QTranslator>& terminalCatalogue() {
  // Made on first use and shared by useTerminalLanguage, which fills it, and terminalText, which
  // reads it. Null means that the Russian source text is used as it stands.
  static std::unique_ptr<QTranslator> catalogue;
  return catalogue;
}

QString optionsText(const char* russian) { return terminalText(russian); }

}  // namespace

// Looks for --lang by itself, without the full parse, because parseOptions already needs the
// terminal's language for its error messages. The first value that names a known language wins;
// unknown ones are passed over here and the system locale decides, with English as the fallback.
Language terminalLanguage(const QStringList& args) {
  // Both spellings are handled: "--lang en" takes the next argument, if there is one, and
  // "--lang=en" takes what follows the seven characters of "--lang=".
  for (int i = 1; i < args.size(); ++i) {
    std::optional<Language> named;
    if (args[i] == QLatin1String("--lang") && i + 1 < args.size())
      named = languageNamed(args[i + 1]);
    else if (args[i].startsWith(QLatin1String("--lang=")))
      named = languageNamed(args[i].mid(7));
    if (named) return *named;
  }
  return languageOfLocale(QLocale::system(), Language::English);
}

// Call this before parseOptions or helpText, or their texts come out in Russian. The old catalogue
// is dropped first, so choosing Russian simply leaves none.
void useTerminalLanguage(Language language) {
  auto& catalogue = terminalCatalogue();
  catalogue.reset();
  if (language == Language::Russian) return;
  auto translator = std::make_unique<QTranslator>();
  // The catalogue is kept only if it loaded; otherwise the terminal falls back to the Russian
  // source.
  if (translator->load(QStringLiteral(":/i18n/tavrin-monitor_en.qm"))) catalogue = std::move(translator);
}

// Asks the catalogue directly, so the terminal's language does not depend on the translators
// installed for the window. The context string must match the one in the QT_TRANSLATE_NOOP marks.
// A text without a translation comes back empty and is replaced by the source.
QString terminalText(const char* russian) {
  const auto& catalogue = terminalCatalogue();
  const QString text = catalogue ? catalogue->translate("tavrin-monitor options", russian) : QString();
  return text.isEmpty() ? QString::fromUtf8(russian) : text;
}

// Only reads the arguments and reports; it opens no file and does not exit. The caller must look
// at `error` first, because after a failure the other fields may be only partly filled.
Options parseOptions(const QStringList& args) {
  QCommandLineParser parser;
  // Makes "-platform" one long option, as Qt's own options are written, instead of a row of single
  // letters.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help(QStringList{"h", "help"});
  const QCommandLineOption version(QStringList{"v", "version"});
  const QCommandLineOption port("port", {}, "NAME");
  const QCommandLineOption noScan("no-scan");
  const QCommandLineOption demo("demo", {}, "KIND");
  const QCommandLineOption log("log", {}, "FILE");
  const QCommandLineOption firmwareImage("firmware-image", {}, "FILE");
  const QCommandLineOption record("record", {}, "FILE");
  const QCommandLineOption resetSettings("reset-settings");
  const QCommandLineOption lang("lang", {}, "LANGUAGE");
  parser.addOptions({help, version, port, noScan, demo, log, firmwareImage, record, resetSettings, lang});
  // Registered only so that the parser accepts them; their values are not copied into the result.
  for (const char* name : kQtValueOptions) parser.addOption(QCommandLineOption(name, {}, "value"));
  for (const char* name : kQtFlagOptions) parser.addOption(QCommandLineOption(name));

  Options o;
  // parse() returns false where process() would print and end the program. An unknown option is
  // named as the user typed it, and only the first one; other failures, such as a missing value,
  // keep Qt's own wording.
  if (!parser.parse(args)) {
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty())
      o.error = optionsText(QT_TRANSLATE_NOOP("tavrin-monitor options", "неизвестный параметр: %1")).arg(typedArgument(args, unknown.first())).toStdString();
    else
      o.error = parser.errorText().toStdString();
    return o;
  }
  // The program takes no positional arguments, so a bare "COM3" without --port is refused and
  // named in the message.
  if (!parser.positionalArguments().isEmpty()) {
    o.error = optionsText(QT_TRANSLATE_NOOP("tavrin-monitor options", "лишний аргумент: %1")).arg(parser.positionalArguments().first()).toStdString();
    return o;
  }
  o.help = parser.isSet(help);
  o.version = parser.isSet(version);
  o.noScan = parser.isSet(noScan);
  o.resetSettings = parser.isSet(resetSettings);
  // --port may be repeated, and the names keep their order from the command line. One empty name
  // rejects the whole line.
  for (const QString& p : parser.values(port)) {
    if (p.isEmpty()) {
      o.error = optionsText(QT_TRANSLATE_NOOP("tavrin-monitor options", "--port: нужно имя порта")).toStdString();
      return o;
    }
    o.ports.push_back(p.toStdString());
  }
  if (parser.isSet(demo)) {
    // If --demo is repeated, value() gives the last one.
    const QString kind = parser.value(demo);
    if (!kDemoKinds.contains(kind)) {
      o.error = optionsText(QT_TRANSLATE_NOOP("tavrin-monitor options", "--demo: нужен один из видов: %1")).arg(kDemoKinds.join(", ")).toStdString();
      return o;
    }
    o.demo = kind.toStdString();
  }
  // From here on a failed check does not return, so the later options are still read. If several
  // fail, the message of the last one stays: an empty --log followed by a wrong --lang reports
  // --lang.
  if (parser.isSet(log)) {
    o.log = parser.value(log).toStdString();
    if (o.log.empty()) o.error = optionsText(QT_TRANSLATE_NOOP("tavrin-monitor options", "--log: нужно имя файла")).toStdString();
  }
  if (parser.isSet(record)) {
    o.record = parser.value(record).toStdString();
    if (o.record.empty()) o.error = optionsText(QT_TRANSLATE_NOOP("tavrin-monitor options", "--record: нужно имя файла")).toStdString();
  }
  if (parser.isSet(lang)) {
    o.language = languageNamed(parser.value(lang));
    // An unknown name leaves the language unset, and that is what tells it from a valid choice.
    if (!o.language) o.error = optionsText(QT_TRANSLATE_NOOP("tavrin-monitor options", "--lang: нужен en или ru")).toStdString();
  }
  if (parser.isSet(firmwareImage)) {
    o.firmwareImage = parser.value(firmwareImage).toStdString();
    // Only an empty name is refused here; whether the file exists or fits is not looked at.
    if (o.firmwareImage.empty()) o.error = optionsText(QT_TRANSLATE_NOOP("tavrin-monitor options", "--firmware-image: нужно имя файла")).toStdString();
  }
  return o;
}

// The text is written by hand and not generated from the parser, whose options carry no
// descriptions. A new option or demo kind must therefore be added both here and in parseOptions or
// kDemoKinds. The language is the one set by useTerminalLanguage.
QString helpText() {
  // Russian in the source like every text of the program; the English catalogue gives the
  // terminal's English.
  return terminalText(QT_TRANSLATE_NOOP(
      "tavrin-monitor options",
      "Использование: tavrin-monitor [параметры]\n"
      "Настраивает и проверяет ёмкостные датчики уровня топлива через последовательный порт.\n"
      "\n"
      "  --port ИМЯ     сначала пробовать при поиске этот порт (можно несколько раз); для\n"
      "                 виртуальных портов и необычных имён устройств\n"
      "  --no-scan      искать и показывать только порты, названные в --port (и порт\n"
      "                 демо-датчика), но не порты самого компьютера\n"
      "  --demo ВИД     запустить внутри программы имитацию датчика и сразу искать её\n"
      "                 (пробуются только её порт и порты из --port); ВИД: addressed,\n"
      "                 digital или analog. ВИД bootloader запускает вместо этого датчик,\n"
      "                 ждущий в загрузчике: его порт выбран на вкладке сервиса, можно\n"
      "                 нажать \"Восстановить ПО\" с сервисным паролем; по просьбе\n"
      "                 переподключить демо-датчик выключается и включается.\n"
      "                 ВИД bus ставит на одну линию три датчика Addressed (адреса 3, 17\n"
      "                 и 200) и открывает поиск датчиков на шине\n"
      "  --log ФАЙЛ     также дописывать строки консоли с отметкой времени в ФАЙЛ\n"
      "  --record ФАЙЛ  дописывать в ФАЙЛ по строке CSV на каждое принятое показание\n"
      "                 (время со смещением, вид, адрес, уровень, единица, процент,\n"
      "                 температура, CNT, стабилизация), сразу на диск\n"
      "  --firmware-image ФАЙЛ\n"
      "                 программа датчика (42 x 128 байт), которую пишет\n"
      "                 \"Восстановить ПО\"; без него сборка без программы спросит файл\n"
      "  --reset-settings\n"
      "                 забыть запомненное прежними запусками (скорость подключения,\n"
      "                 выбранный порт, отрезок графика, папки окон выбора файла) и начать\n"
      "  --lang ЯЗЫК    язык окна и этих строк: en (английский) или ru (русский); без\n"
      "                 него язык локали (LANG); окно по-русски там, где перевода нет\n"
      "  --help         показать этот текст\n"
      "  --version      показать версию\n"
      "\n"
      "Принимаются и параметры самой Qt, например -platform offscreen или -style Fusion.\n"));
}

}  // namespace tavrin
