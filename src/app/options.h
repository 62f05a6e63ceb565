// SPDX-License-Identifier: GPL-3.0-or-later
// Command-line options. With none the program scans the machine's ports as usual.
#pragma once

#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "logic/language.h"

namespace tavrin {

struct Options {
  std::vector<std::string> ports;  // --port NAME, repeatable: tried first
  bool noScan = false;             // --no-scan: only the named ports (and the demo's)
  std::string demo;                // --demo KIND: a simulated sensor inside the program
  std::string log;                 // --log FILE: console lines also go there, time-stamped
  std::string firmwareImage;       // --firmware-image FILE: the program a restore writes
  std::string record;              // --record FILE: one CSV row per accepted reading
  bool resetSettings = false;      // --reset-settings: forget what earlier runs remembered
  std::optional<Language> language;  // --lang en|ru: else the locale's
  bool help = false;
  bool version = false;
  std::string error;  // set when the command line cannot be understood; names the argument
};

// Parses the whole command line, Qt's own options (-platform, -style, ...) included, without
// needing a display: --help and --version answer before any window exists.
Options parseOptions(const QStringList& args);
QString helpText();

// The language of what the program prints on the terminal (--help, the command line's
// errors, start-up failures): --lang when given, else the locale's, and English where the
// locale has no translation, as the program has always printed them there.
Language terminalLanguage(const QStringList& args);
void useTerminalLanguage(Language language);
// A terminal text (context "tavrin-monitor options") in that language.
QString terminalText(const char* russian);

}  // namespace tavrin
