// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/sensor_link.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "cli/cli_text.h"
#include "connection/bus_scan.h"
#include "connection/discovery.h"
#include "connection/port_problem.h"

namespace tavrin::cli {

namespace {

// Each port that did not open, and why, in the chosen language.
std::string unopenedText(const std::vector<UnopenedPort>& ports, const std::string& only = {}) {
  // With `only` set, entries of other ports are passed over and the port's name is left out, since
  // the caller's sentence already carries it. Without it two ports read "A: reason; B: reason".
  // Empty when nothing matches, which connect() takes as the cue for its shorter message.
  std::string told;
  for (const auto& [port, why] : ports)
    if (only.empty() || port == only) told += (told.empty() ? "" : "; ") + (only.empty() ? port + ": " : "") + reasonText(why);
  return told;
}

}  // namespace

// The flag is kept as a pointer, so it must outlive this object; null means that call() waits
// until the job ends. The link thread is started last, once its options and console are complete.
SensorLink::SensorLink(const CliOptions& options, const std::atomic<bool>* interrupted,
                       std::function<void(const std::string&)> console)
    : interrupted_(interrupted), address_(options.address) {
  LinkOptions linkOptions;
  linkOptions.scan.candidates = options.ports;
  linkOptions.scan.system = !options.noScan;
  linkOptions.pollAfterConnect = false;
  // Copied out so that the callback, which is called after this constructor has returned, holds no
  // reference to `options`.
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
  // Without --speed `search_` keeps the speed it was made with.
  if (options.speed) search_.speed = connectingSpeedOf(std::to_string(*options.speed));
  link_->start();
}

// Stops the link thread before any member goes. After an interrupted call() this is the second
// shutdown() of the same link.
SensorLink::~SensorLink() { link_->shutdown(); }

// Works in two steps: a job on the link thread finds the sensor and hands back a Found by value,
// then the calling thread turns it into a status and words. `why` is written without a null test,
// so it must point to a string; on success it is left as it was.
ExitStatus SensorLink::connect(std::string* why) {
  struct Found {
    Outcome outcome;
    std::string port;  // the port it ended on
  };
  // Address and search are captured as copies, so the job reads nothing of this object from the
  // link thread.
  const auto result = call<Found>([address = address_, search = search_](LinkContext& c) {
    if (!address) {
      Outcome found = discover(c, search);
      return Found{std::move(found), c.port().portName()};
    }
    const std::string port = busPort(c);
    if (port.empty()) {
      // Only a search tells why the ports did not open; the same scan again tells it here.
      std::vector<std::string> problems;
      c.port().scan(&problems);
      Reason reason;
      reason.unopened = unopenedPortsOf(problems);
      return Found{{Outcome::NoPort, std::move(reason)}, {}};
    }
    // The cast keeps only the low eight bits, so the address has to be within 0..255 by now: 257
    // would reach sensor 1.
    Outcome found = connectAt(c, port, static_cast<uint8_t>(*address));
    return Found{std::move(found), c.port().portName()};
  });
  // Empty only after an interruption, and by then call() has shut the link down.
  if (!result) {
    *why = say(TavrinCli::tr("прервано"));
    return Interrupted;
  }
  const Outcome& found = result->outcome;
  // The status comes from here for every outcome; the branches below only choose the words, so a
  // new outcome needs a look at both.
  const ExitStatus status = exitStatusOf(found, Stage::Connecting);
  if (found.ok()) {
    // Replaced only on success: after a failed reconnection port() still names the port of the
    // last good one.
    port_ = result->port;
    return Ok;
  }
  if (found == Outcome::NoPort) {
    const std::string told = unopenedText(found.why.unopened);
    *why = told.empty() ? say(TavrinCli::tr("нет порта: ни один из портов не открывается"))
                        : say(TavrinCli::tr("нет порта: ни один из портов не открывается (%1)"), {told});
  } else if (found == Outcome::PortUnopened) {
    // Narrowed to the port tried, whose name the message gives as %1.
    const std::string told = unopenedText(found.why.unopened, result->port);
    *why = told.empty() ? say(TavrinCli::tr("нет порта: порт %1 не открывается"), {result->port})
                        : say(TavrinCli::tr("нет порта: порт %1 не открывается: %2"), {result->port, told});
  } else if (status == ExchangeFailed) {
    // A sensor that stays silent is not there; a line that fails is not a missing sensor.
    *why = lineFailure(found.why);
  } else {
    *why = address_ ? say(TavrinCli::tr("по адресу %1 ни один датчик не ответил"), {std::to_string(*address_)})
                    : say(TavrinCli::tr("ни один датчик не ответил на опробованных портах"));
  }
  return status;
}

namespace {

// Why the line dropped, in the words of a script's error line.
std::string lineFaultReason(LineFault fault) {
  // No default label, so a compiler that checks enum switches can point out a new LineFault. None
  // leaves the switch for the general wording below.
  switch (fault) {
    case LineFault::Gone: return say(TavrinCli::tr("порт пропал или линия оборвалась"));
    case LineFault::Damaged: return say(TavrinCli::tr("ответы датчика повреждены (неверная контрольная сумма)"));
    case LineFault::Cut: return say(TavrinCli::tr("ответ датчика оборван"));
    case LineFault::Silence: return say(TavrinCli::tr("датчик перестал отвечать"));
    case LineFault::None: break;
  }
  return say(TavrinCli::tr("нет верного ответа"));
}

}  // namespace

std::string lineFailure(const Reason& why) {
  return say(TavrinCli::tr("обмен не удался: %1"), {lineFaultReason(why.line)});
}

}  // namespace tavrin::cli
