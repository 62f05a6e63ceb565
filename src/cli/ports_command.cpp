// SPDX-License-Identifier: GPL-3.0-or-later
// tavrin-cli ports: the serial ports a sensor could be on, the named ones first.
#include <QJsonObject>
#include <QSerialPortInfo>
#include <algorithm>
#include <vector>

#include "cli/commands.h"
#include "cli/cli_text.h"
#include "cli/exit_status.h"
#include "cli/sensor_command.h"

namespace tavrin::cli {

namespace {

QString shownPortName(const QSerialPortInfo& p) {
#ifdef Q_OS_WIN
  return p.portName();
#else
  return p.systemLocation().isEmpty() ? p.portName() : p.systemLocation();
#endif
}

}  // namespace

int runPorts(const CliOptions& o) {
  std::vector<QSerialPortInfo> ports;
  // Named ports first: pseudo-terminals and links to them are not in the system's list.
  std::vector<QString> named;
  for (const auto& name : o.ports) {
    ports.emplace_back(qs(name));
    named.push_back(qs(name));
  }
  if (!o.noScan)
    for (const auto& info : QSerialPortInfo::availablePorts())
      if (std::none_of(ports.begin(), ports.end(), [&](const QSerialPortInfo& p) { return p.portName() == info.portName(); }))
        ports.push_back(info);
  if (ports.empty()) return fail(NoPort, say(TavrinCli::tr("последовательный порт не найден")));
  for (std::size_t i = 0; i < ports.size(); ++i) {
    const QSerialPortInfo& p = ports[i];
    // A named port is shown as it was given; the machine's own as the program names it
    // elsewhere: the device file on Linux, COM5 on Windows (not its \\.\COM5 location).
    const QString shown = i < named.size() ? named[i] : shownPortName(p);
    const QString ids = p.hasVendorIdentifier() && p.hasProductIdentifier()
                            ? QString::asprintf("%04x:%04x", p.vendorIdentifier(), p.productIdentifier())
                            : QString();
    if (o.json) {
      outJson({{"name", shown},
               {"description", p.description()},
               {"manufacturer", p.manufacturer()},
               {"usb", ids.isEmpty() ? QJsonValue() : QJsonValue(ids)}});
    } else {
      out((shown + "\t" + p.description() + "\t" + p.manufacturer() + "\t" + ids).toStdString());
    }
  }
  return Ok;
}

}  // namespace tavrin::cli
