// SPDX-License-Identifier: GPL-3.0-or-later
// tavrin-cli find: which sensor answers, on which port, at which address.
#include <QJsonObject>
#include <string>

#include "cli/commands.h"
#include "cli/cli_text.h"
#include "cli/exit_status.h"
#include "cli/sensor_command.h"
#include "protocol/sensor_family.h"

namespace tavrin::cli {

// Connects first, and a nonzero status from that step ends the command with nothing printed. After
// that it sends nothing more itself: kind, port, address and firmware are taken from the
// connection's state and printed as one JSON object or one text line.
int runFind(const CliOptions& o, const std::atomic<bool>& interrupted) {
  if (!o.words.empty()) return usage("find", say(TavrinCli::tr("find не принимает слов")));
  Sensor s(o, &interrupted);
  if (int status = s.connect()) return status;
  const ConnectionState& state = s.link->link().connection();
  const auto address = sensorAddress(s.kind, state.messageAdr());
  const auto fw = state.firmware();
  // Both conditions must hold: the kind has to carry a firmware version and the connection has to
  // have learned one. Otherwise the zero below is never printed.
  const bool hasFirmware = hasFirmwareVersion(s.kind) && fw.has_value();
  const int firmware = hasFirmware ? *fw : 0;
  const std::string port = s.link->port();
  if (o.json) {
    outJson({{"kind", sensorKindName(s.kind)},
             {"port", qs(port)},
             {"address", address ? QJsonValue(*address) : QJsonValue()},
             {"firmware", hasFirmware ? QJsonValue(firmware) : QJsonValue()}});
  } else {
    // All four keys stay in place even without a value: a missing address prints as "address="
    // with nothing after it, where JSON gives null.
    out(std::string("kind=") + sensorKindName(s.kind) + " port=" + port +
        " address=" + (address ? std::to_string(*address) : "") +
        " firmware=" + (hasFirmware ? std::to_string(firmware) : ""));
  }
  return Ok;
}

}  // namespace tavrin::cli
