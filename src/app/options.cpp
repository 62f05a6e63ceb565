// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/options.h"

#include <QCommandLineParser>

namespace tavrin {

namespace {

// What QApplication itself understands; accepted here so that they reach it untouched.
const char* const kQtValueOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin", "style",
                                       "stylesheet", "session", "display", "geometry", "qwindowgeometry",
                                       "qwindowtitle", "qwindowicon", "title", "qmljsdebugger"};
const char* const kQtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

const QStringList kDemoKinds = {"addressed", "digital", "analog", "bootloader", "bus"};

// The argument as the user typed it for an option the parser did not know.
QString typedArgument(const QStringList& args, const QString& name) {
  for (int i = 1; i < args.size(); ++i) {
    QString a = args[i];
    if (!a.startsWith('-')) continue;
    a = a.section('=', 0, 0);
    if (a == "-" + name || a == "--" + name) return a;
  }
  return "--" + name;
}

}  // namespace

Options parseOptions(const QStringList& args) {
  QCommandLineParser parser;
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
  for (const char* name : kQtValueOptions) parser.addOption(QCommandLineOption(name, {}, "value"));
  for (const char* name : kQtFlagOptions) parser.addOption(QCommandLineOption(name));

  Options o;
  if (!parser.parse(args)) {
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty())
      o.error = "unknown option: " + typedArgument(args, unknown.first()).toStdString();
    else
      o.error = parser.errorText().toStdString();
    return o;
  }
  if (!parser.positionalArguments().isEmpty()) {
    o.error = "unexpected argument: " + parser.positionalArguments().first().toStdString();
    return o;
  }
  o.help = parser.isSet(help);
  o.version = parser.isSet(version);
  o.noScan = parser.isSet(noScan);
  o.resetSettings = parser.isSet(resetSettings);
  for (const QString& p : parser.values(port)) {
    if (p.isEmpty()) {
      o.error = "--port needs a port name";
      return o;
    }
    o.ports.push_back(p.toStdString());
  }
  if (parser.isSet(demo)) {
    const QString kind = parser.value(demo);
    if (!kDemoKinds.contains(kind)) {
      o.error = "--demo needs one of: " + kDemoKinds.join(", ").toStdString();
      return o;
    }
    o.demo = kind.toStdString();
  }
  if (parser.isSet(log)) {
    o.log = parser.value(log).toStdString();
    if (o.log.empty()) o.error = "--log needs a file name";
  }
  if (parser.isSet(record)) {
    o.record = parser.value(record).toStdString();
    if (o.record.empty()) o.error = "--record needs a file name";
  }
  if (parser.isSet(lang)) {
    o.language = languageNamed(parser.value(lang));
    if (!o.language) o.error = "--lang needs en or ru";
  }
  if (parser.isSet(firmwareImage)) {
    o.firmwareImage = parser.value(firmwareImage).toStdString();
    if (o.firmwareImage.empty()) o.error = "--firmware-image needs a file name";
  }
  return o;
}

QString helpText() {
  return QStringLiteral(
      "Usage: tavrin-monitor [options]\n"
      "Configures and checks capacitive fuel-level sensors over a serial port.\n"
      "\n"
      "  --port NAME    try this port first when searching (repeatable); for virtual\n"
      "                 ports and unusual device names\n"
      "  --no-scan      search and list only the ports named with --port (and the demo\n"
      "                 sensor's), never the machine's own\n"
      "  --demo KIND    start a simulated sensor inside the program and search for it at\n"
      "                 once (only its port and those named with --port are tried); KIND\n"
      "                 is addressed, digital or analog. KIND bootloader starts\n"
      "                 a sensor waiting in its bootloader instead: its port is chosen on\n"
      "                 the service tab, ready for \"Восстановить ПО\" with the service\n"
      "                 password; asked to reconnect, the demo sensor is power-cycled.\n"
      "                 KIND bus puts three Addressed sensors on one line (addresses 3, 17\n"
      "                 and 200) and opens the bus scan\n"
      "  --log FILE     also append the console lines, time-stamped, to FILE\n"
      "  --record FILE  append one CSV row per accepted reading to FILE (time with its\n"
      "                 offset, kind, address, level, unit, percent, temperature, CNT,\n"
      "                 stabilised), flushed at once\n"
      "  --firmware-image FILE\n"
      "                 the sensor program (42 x 128 bytes) that \"Восстановить ПО\" writes;\n"
      "                 without it a build that carries no program asks for the file\n"
      "  --reset-settings\n"
      "                 forget what earlier runs remembered (connecting speed, fixed\n"
      "                 port, graph span, folders of the file dialogs), then start\n"
      "  --lang LANGUAGE\n"
      "                 the language of the window: en (English) or ru (Russian); without\n"
      "                 it the locale's (LANG), Russian where there is no translation\n"
      "  --help         show this text\n"
      "  --version      show the version\n"
      "\n"
      "Qt's own options are accepted too, for example -platform offscreen or -style Fusion.\n");
}

}  // namespace tavrin
