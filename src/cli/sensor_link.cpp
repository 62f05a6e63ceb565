// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/sensor_link.h"

#include <QStringList>
#include <cstdio>
#include <utility>
#include <vector>

#include "cli/cli_text.h"
#include "connection/bus_scan.h"
#include "connection/discovery.h"
#include "connection/port_problem.h"

namespace tavrin::cli {

namespace {

// Why each port did not open, from the link's newest reason, the why in the chosen
// language. The console lines stay as the link wrote them (and --quiet drops them): the
// message that ends the run tells it.
std::vector<std::pair<std::string, std::string>> whyUnopened(const QStringList& lines) {
  std::vector<std::pair<std::string, std::string>> ports;
  for (const QString& line : lines)
    if (const auto unopened = unopenedPortOf(line.toStdString()))
      ports.emplace_back(unopened->port, reasonText(unopened->why));
  return ports;
}

QStringList lastReasonLines(const Link& link) {
  const auto reason = link.journal().lastReason();
  return reason ? reason->text.split(QLatin1Char('\n')) : QStringList();
}

}  // namespace

SensorLink::SensorLink(const CliOptions& options, const std::atomic<bool>* interrupted,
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
  link_ = std::make_unique<Link>(linkOptions);
  if (options.speed) link_->changeEntrySpeedCom(std::to_string(*options.speed));
  link_->start();
}

SensorLink::~SensorLink() { link_->shutdown(); }

ExitStatus SensorLink::connect(std::string* why) {
  struct Found {
    Discovered discovered;
    std::string port;  // the port it ended on
    QStringList unopened;  // why the ports did not open, when no search told it
  };
  const auto result = call<Found>([address = address_](LinkContext& c) {
    const auto on = [&c](Discovered d) { return Found{d, c.port().portName(), {}}; };
    if (!address) return on(discover(c));
    const std::string port = busPort(c);
    if (port.empty()) {
      // Only a search tells why the ports did not open; the same scan again tells it here.
      std::vector<std::string> problems;
      c.port().scan(&problems);
      QStringList unopened;
      for (const auto& line : problems) unopened << QString::fromStdString(line);
      return Found{Discovered::NoPorts, {}, unopened};
    }
    return on(connectAt(c, port, static_cast<uint8_t>(*address)));
  });
  const std::optional<Discovered> found = result ? std::optional(result->discovered) : std::nullopt;
  if (!found) {
    *why = say(TavrinCli::tr("прервано"));
    return Interrupted;
  }
  switch (*found) {
    case Discovered::Connected:
      port_ = result->port;
      return Ok;
    case Discovered::NoPorts: {
      std::string told;
      const QStringList lines = result->unopened.isEmpty() ? lastReasonLines(*link_) : result->unopened;
      for (const auto& [port, reason] : whyUnopened(lines)) told += (told.empty() ? "" : "; ") + port + ": " + reason;
      *why = told.empty() ? say(TavrinCli::tr("нет порта: ни один из портов не открывается"))
                          : say(TavrinCli::tr("нет порта: ни один из портов не открывается (%1)"), {told});
      return NoPort;
    }
    case Discovered::PortUnopened: {
      std::string told;
      for (const auto& [port, reason] : whyUnopened(lastReasonLines(*link_)))
        if (port == result->port) told = reason;
      *why = told.empty() ? say(TavrinCli::tr("нет порта: порт %1 не открывается"), {result->port})
                          : say(TavrinCli::tr("нет порта: порт %1 не открывается: %2"), {result->port, told});
      return NoPort;
    }
    case Discovered::LineLost:
      // A sensor that stays silent is not there; a line that fails is not a missing sensor.
      if (lineFailed()) {
        *why = lineFailure();
        return ExchangeFailed;
      }
      break;
    case Discovered::NoSensor:
    case Discovered::VersionRefused: break;
  }
  *why = address_ ? say(TavrinCli::tr("по адресу %1 ни один датчик не ответил"), {std::to_string(*address_)})
                  : say(TavrinCli::tr("ни один датчик не ответил на опробованных портах"));
  return NoSensor;
}

std::string SensorLink::lineTroubleReason() const {
  switch (lineTrouble()) {
    case LineTrouble::Gone: return say(TavrinCli::tr("порт пропал или линия оборвалась"));
    case LineTrouble::Damaged: return say(TavrinCli::tr("ответы датчика повреждены (неверная контрольная сумма)"));
    case LineTrouble::Cut: return say(TavrinCli::tr("ответ датчика оборван"));
    case LineTrouble::Silence: return say(TavrinCli::tr("датчик перестал отвечать"));
    case LineTrouble::None: break;
  }
  return say(TavrinCli::tr("нет верного ответа"));
}

std::string SensorLink::lineFailure() const { return say(TavrinCli::tr("обмен не удался: %1"), {lineTroubleReason()}); }

bool SensorLink::lineFailed() const {
  const LineTrouble t = lineTrouble();
  return t == LineTrouble::Gone || t == LineTrouble::Cut || t == LineTrouble::Damaged;
}

}  // namespace tavrin::cli
