// SPDX-License-Identifier: GPL-3.0-or-later
// tavrin-cli find: which sensor answers, on which port, at which address.
#include <QJsonObject>
#include <string>

#include "cli/commands.h"
#include "cli/cli_text.h"
#include "cli/exit_status.h"
#include "cli/sensor_command.h"

namespace tavrin::cli {

int runFind(const CliOptions& o, const std::atomic<bool>& interrupted) {
  if (!o.words.empty()) return usage("find", say(TavrinCli::tr("find не принимает слов")));
  Sensor s(o, &interrupted);
  if (int status = s.connect()) return status;
  const ConnectionState& state = s.link->link().connection();
  const Bytes adr = state.messageAdr();
  const auto fw = state.firmware();
  // An analog sensor has no network address; only an Addressed one reports its firmware.
  const bool hasAddress = s.kind != SensorKind::PagedAnalog && adr.size() == 1;
  const bool hasFirmware = s.kind == SensorKind::Addressed && fw.has_value();
  const int address = hasAddress ? adr[0] : 0;
  const int firmware = hasFirmware ? *fw : 0;
  const std::string port = s.link->port();
  if (o.json) {
    outJson({{"kind", sensorKindName(s.kind)},
             {"port", qs(port)},
             {"address", hasAddress ? QJsonValue(address) : QJsonValue()},
             {"firmware", hasFirmware ? QJsonValue(firmware) : QJsonValue()}});
  } else {
    out(std::string("kind=") + sensorKindName(s.kind) + " port=" + port +
        " address=" + (hasAddress ? std::to_string(address) : "") +
        " firmware=" + (hasFirmware ? std::to_string(firmware) : ""));
  }
  return Ok;
}

}  // namespace tavrin::cli
