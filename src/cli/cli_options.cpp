#include "cli/cli_options.h"

#include <algorithm>
#include <cstdlib>

#include "protocol/link_defaults.h"
#include "protocol/text.h"

namespace tavrin::cli {

namespace {

const std::vector<std::string> kCommands = {"ports", "find", "status", "settings", "calibrate", "calculate", "remote", "restore"};

bool commandTakes(const std::string& command, const std::string& option) {
  if (option == "--watch" || option == "--interval" || option == "--csv") return command == "status";
  if (option == "--value") return command == "calibrate";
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

}  // namespace

CliOptions parseCliOptions(const std::vector<std::string>& args) {
  CliOptions o;
  std::vector<std::string> seen;
  auto fail = [&](std::string why) {
    if (o.error.empty()) o.error = std::move(why);
  };
  bool wordsOnly = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (wordsOnly || a.size() < 2 || a[0] != '-' || (a[1] >= '0' && a[1] <= '9')) {
      // Negative numbers are words (calculate -5), not options.
      if (o.command.empty() && !wordsOnly) o.command = a;
      else o.words.push_back(a);
      continue;
    }
    if (a == "--") {
      wordsOnly = true;
      continue;
    }
    const auto eq = a.find('=');
    const std::string name = a.substr(0, eq);
    auto value = [&]() -> std::optional<std::string> {
      if (eq != std::string::npos) return a.substr(eq + 1);
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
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
      const auto v = value();
      if (!v || v->empty()) fail("--port needs a port name");
      else o.ports.push_back(*v);
    } else if (name == "--speed") {
      const auto v = value();
      const auto rate = v ? digitsValue(*v) : std::nullopt;
      if (!rate || std::find(kBaudRates.begin(), kBaudRates.end(), *rate) == kBaudRates.end())
        fail("--speed needs one of 115200, 57600, 38400, 19200, 9600");
      else o.speed = static_cast<int>(*rate);
    } else if (name == "--interval") {
      const auto v = value();
      const auto s = v ? secondsValue(*v) : std::nullopt;
      if (!s) fail("--interval needs a number of seconds from 0.05 to 86400");
      else o.interval = *s;
    } else if (name == "--image" || name == "--password-file") {
      const auto v = value();
      if (!v || v->empty()) fail(name + " needs a file name");
      else (name == "--image" ? o.image : o.passwordFile) = *v;
    } else if (name == "--value") {
      const auto v = value();
      if (!v) fail("--value needs a number");
      else o.value = *v;
    } else {
      fail("unknown option: " + a);
    }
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
         "  status [--watch] [--interval S] [--json|--csv]\n"
         "                                 one reading (temperature, level, CNT, percentage, stable),\n"
         "                                 or one every S seconds (default 1) until interrupted;\n"
         "                                 stable once 7 to 10 readings in a row (by filter level)\n"
         "                                 moved CNT by less than 100, so never on a single reading\n"
         "  settings get [--json]          the sensor's settings as KEY=VALUE lines\n"
         "  settings set KEY=VALUE...      write settings as the settings tab's \"Установить\" does;\n"
         "                                 unknown keys and unacceptable values are refused before\n"
         "                                 anything is sent. Keys by sensor kind:\n"
         "                                   Addressed:    valueIP varD varT varFrequency varG varS\n"
         "                                   PagedDigital: valueIP varMinD varMaxD varAutoGenType\n"
         "                                                 varAutoGenint varS VarComSpeed\n"
         "                                   PagedAnalog:  varTypeA varMinD varMaxD varRez varS\n"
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
