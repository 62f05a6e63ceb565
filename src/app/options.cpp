#include "app/options.h"

namespace tavrin {

Options parseOptions(const QStringList& args) {
  Options o;
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    auto value = [&](const QString& name) -> std::optional<std::string> {
      if (a.startsWith(name + "=")) return a.mid(name.size() + 1).toStdString();
      if (a == name && i + 1 < args.size()) return args[++i].toStdString();
      return std::nullopt;
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version" || a == "-v") {
      o.version = true;
    } else if (a == "--no-scan") {
      o.noScan = true;
    } else if (a == "--port" || a.startsWith("--port=")) {
      auto v = value("--port");
      if (!v || v->empty()) o.error = "--port needs a port name";
      else o.ports.push_back(*v);
    } else if (a == "--demo" || a.startsWith("--demo=")) {
      auto v = value("--demo");
      if (!v || (*v != "addressed" && *v != "digital" && *v != "analog"))
        o.error = "--demo needs one of: addressed, digital, analog";
      else o.demo = *v;
    } else {
      o.error = "unknown option: " + a.toStdString();
    }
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
      "                 once; KIND is addressed, digital or analog\n"
      "  --help         show this text\n"
      "  --version      show the version\n");
}

}  // namespace tavrin
