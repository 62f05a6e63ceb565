// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_help.h"

#include <vector>

#include "cli/cli_options.h"
#include "cli/settings_keys.h"

namespace tavrin::cli {

namespace {

// Descriptions start in this column; a longer synopsis stands on a line of its own.
constexpr std::size_t kColumn = 33;
constexpr std::size_t kWidth = 92;

struct CommandEntry {
  const char* command;
  const char* synopsis;
  const char* text;  // lines, without the indentation
};

const std::vector<CommandEntry>& commandEntries() {
  static const std::vector<CommandEntry> entries = {
      {"ports", "ports", "serial ports: name, description, manufacturer, USB ids"},
      {"find", "find", "search for a sensor; prints kind, port, address, firmware"},
      {"scan", "scan [--from A] [--to B] [--window MS] [--json]",
       "every Addressed sensor on a shared line (the first port\n"
       "given, or the first that opens): asks addresses A to B\n"
       "(default 1-254) for their version, one line or JSON\n"
       "object per sensor found; MS (default 12) is the silence\n"
       "after a reply's wire time: more for slow adapters"},
      {"status", "status [--watch] [--interval S] [--json|--csv]",
       "one reading (temperature, level, CNT, percentage, stable),\n"
       "or one every S seconds (default 1) until interrupted;\n"
       "stable once 7 to 10 readings in a row (by filter level)\n"
       "moved CNT by less than 100, so never on a single reading;\n"
       "a watch that loses the sensor says so and searches again\n"
       "every S seconds"},
      {"settings", "settings get [--json [--with-address]]",
       "the sensor's settings as KEY=VALUE lines; --json prints\n"
       "a profile (see README), without the network address\n"
       "unless --with-address"},
      {"settings", "settings set KEY=VALUE...",
       "write settings as the settings tab's \"Установить\" does;\n"
       "unknown keys and unacceptable values are refused before\n"
       "anything is sent; the lines of settings get are taken\n"
       "as they stand (valueF and valueE, which calibrate\n"
       "writes, are skipped with a line saying so). Keys by\n"
       "sensor kind:\n"
       "  Addressed:    valueIP varD varT varFrequency varG varS\n"
       "  PagedDigital: valueIP varMinD varMaxD varAutoGenType\n"
       "                varAutoGenint varS VarComSpeed\n"
       "  PagedAnalog:  varTypeA varMinD varMaxD varRez varS\n"
       "Named values, by the sensor's name or an ASCII one:"},
      {"settings", "settings set --from FILE", "write a profile's settings, with the same checks"},
      {"apply", "apply --from FILE (--port P... | --address LIST)",
       "write a profile onto several sensors: each port named,\n"
       "or each address (3,17,200) of the first port's line;\n"
       "one row per sensor (where, kind, result, what differed);\n"
       "a sensor of another kind is skipped as refused; the\n"
       "exit status is the worst of them"},
      {"calibrate", "calibrate full|empty [--value N]",
       "set the full or empty point from the current reading,\n"
       "or to the value N"},
      {"calculate", "calculate LENGTH", "calibration points of a probe LENGTH cm long (14-100)"},
      {"remote", "remote request TYPE [FIELD=VALUE...]",
       "request string for a remote Addressed sensor; TYPE is\n"
       "status, full, empty or settings; fields valueIPforGen,\n"
       "Newlevel, NewVarD, NewvarT, NewvarG, NewvarS"},
      {"remote", "remote decode TEXT", "decode a remote sensor's reply string"},
      {"restore", "restore --port P [--image FILE] [--password-file F]",
       "restore an Addressed sensor's firmware through its\n"
       "bootloader on port P: switch the sensor off and on when\n"
       "asked; then it is reconnected on P alone. --image names\n"
       "the program file of exactly 5376 bytes (42 x 128),\n"
       "required unless this build carries a program for\n"
       "sensors; its SHA-256 is printed. The service password is read from\n"
       "the terminal without echo, or from the first line of F;\n"
       "never from the command line. A progress bar on a\n"
       "terminal, otherwise one percentage line per 5 %"},
  };
  return entries;
}

struct OptionEntry {
  const char* option;  // as commandTakes() knows it
  const char* text;
};

const std::vector<OptionEntry>& optionEntries() {
  static const std::vector<OptionEntry> entries = {
      {"--port", "  --port NAME    try this port first (repeatable); for virtual ports\n"},
      {"--no-scan", "  --no-scan      use only the ports named with --port, never the machine's own\n"},
      {"--speed", "  --speed B      connecting baud rate: 115200, 57600, 38400, 19200 (default) or 9600\n"},
      {"--address",
       "  --address N    status, settings, calibrate: the Addressed sensor at N on a shared line\n"
       "                 (found by scan), on the first port given or the first that opens\n"},
      {"--json", "  --json         one JSON object per result or reading (one per line with --watch)\n"},
      {"--csv", "  --csv          status as comma-separated rows under a header line\n"},
      {"--quiet", "  --quiet, -q    no console lines of the link on standard error\n"},
      {"--help", "  --help         show this text\n"},
      {"--version", "  --version      show the version\n"},
  };
  return entries;
}

std::string indented(std::size_t column, const std::string& lines) {
  std::string out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = lines.find('\n', start);
    out += std::string(column, ' ') + lines.substr(start, end - start) + "\n";
    if (end == std::string::npos) return out;
    start = end + 1;
  }
}

// The enumerated settings with their ASCII names, one key a line, wrapped.
std::string namedValuesText() {
  std::string out;
  for (const NamedValues& n : namedValues()) {
    const std::string lead = std::string(kColumn + 2, ' ') + std::string(fieldName(n.field)) + ": ";
    std::string line = lead;
    for (std::size_t i = 0; i < n.names.size(); ++i) {
      const std::string item = std::string(n.names[i].first) + " (" + std::string(n.names[i].second) + ")" +
                               (i + 1 < n.names.size() ? "," : "");
      // Cyrillic letters take two bytes and one column.
      const auto columns = [](const std::string& s) {
        std::size_t c = 0;
        for (unsigned char ch : s) c += (ch & 0xC0) != 0x80;
        return c;
      };
      if (line.size() > lead.size() && columns(line) + 1 + columns(item) > kWidth) {
        out += line + "\n";
        line = std::string(lead.size(), ' ');
      } else if (line.size() > lead.size()) {
        line += " ";
      }
      line += item;
    }
    out += line + "\n";
  }
  return out;
}

std::string entryText(const CommandEntry& e) {
  const std::string synopsis = e.synopsis;
  std::string out;
  std::string text = indented(kColumn, e.text);
  if (synopsis.size() + 2 < kColumn - 1) {
    out = "  " + synopsis + std::string(kColumn - 2 - synopsis.size(), ' ') + text.substr(kColumn);
  } else {
    out = "  " + synopsis + "\n" + text;
  }
  if (std::string(e.synopsis).rfind("settings set KEY", 0) == 0) out += namedValuesText();
  return out;
}

const char* exitStatusText() {
  return "Exit status:\n"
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

}  // namespace

std::string cliHelpText() {
  std::string out =
      "Usage: tavrin-cli COMMAND [options]\n"
      "The sensor work of TavrinMonitor without the window, for terminals and scripts.\n"
      "Results go to standard output; the link's console lines and errors go to standard error.\n"
      "tavrin-cli COMMAND --help shows the help of one command.\n"
      "\n"
      "Commands:\n";
  for (const CommandEntry& e : commandEntries()) out += entryText(e);
  out += "\nOptions:\n";
  for (const OptionEntry& e : optionEntries()) out += e.text;
  out += "\n";
  out += exitStatusText();
  return out;
}

std::string commandHelpText(const std::string& command) {
  std::string usage, entries;
  for (const CommandEntry& e : commandEntries()) {
    if (e.command != command) continue;
    usage += (usage.empty() ? "Usage: " : "       ") + std::string("tavrin-cli ") + e.synopsis + " [options]\n";
    entries += entryText(e);
  }
  std::string out = usage + "\n" + entries + "\nOptions:\n";
  for (const OptionEntry& e : optionEntries())
    if (commandTakes(command, e.option)) out += e.text;
  out += "\nExit status: see tavrin-cli --help.\n";
  return out;
}

std::string tryHelpLine(const std::string& command) {
  return isCommand(command) ? "try 'tavrin-cli " + command + " --help'" : std::string("try 'tavrin-cli --help'");
}

}  // namespace tavrin::cli
