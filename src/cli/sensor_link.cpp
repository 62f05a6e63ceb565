// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/sensor_link.h"

#include <cstdio>

#include "cli/cli_text.h"
#include "connection/bus_scan.h"
#include "connection/discovery.h"

namespace tavrin::cli {

SensorLink::SensorLink(const CliOptions& options, CliForm& form, const std::atomic<bool>* interrupted,
                       std::function<void(const std::string&)> console)
    : interrupted_(interrupted), address_(options.address) {
  LinkOptions linkOptions;
  linkOptions.scan.candidates = options.ports;
  linkOptions.scan.system = !options.noScan;
  linkOptions.pollAfterConnect = false;
  const bool quiet = options.quiet;
  // Standard output holds results only.
  linkOptions.console = [quiet, console = std::move(console)](const std::string& line) {
    if (quiet) return;
    if (console) return console(line);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
  };
  link_ = std::make_unique<Link>(form, linkOptions);
  if (options.speed) link_->changeEntrySpeedCom(std::to_string(*options.speed));
  link_->start();
}

SensorLink::~SensorLink() { link_->shutdown(); }

ExitStatus SensorLink::connect(std::string* why) {
  const auto found = call<Discovered>([address = address_](LinkContext& c) {
    if (!address) return discover(c);
    const std::string port = busPort(c);
    if (port.empty()) return Discovered::NoPorts;
    return connectAt(c, port, static_cast<uint8_t>(*address));
  });
  if (!found) {
    *why = say(TavrinCli::tr("прервано"));
    return Interrupted;
  }
  switch (*found) {
    case Discovered::Connected: return Ok;
    case Discovered::NoPorts: *why = say(TavrinCli::tr("нет порта: ни один из портов не открывается")); return NoPort;
    case Discovered::PortUnopened:
    case Discovered::NoSensor:
    case Discovered::VersionRefused:
    case Discovered::LineLost: break;
  }
  *why = address_ ? say(TavrinCli::tr("по адресу %1 ни один датчик не ответил"), {std::to_string(*address_)})
                  : say(TavrinCli::tr("ни один датчик не ответил на опробованных портах"));
  return NoSensor;
}

}  // namespace tavrin::cli
