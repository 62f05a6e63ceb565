// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/exit_status.h"

#include <array>

namespace tavrin::cli {

namespace {

struct Row {
  Outcome::Ending ending;
  // One status per stage, in the order of Stage.
  std::array<ExitStatus, 5> at;
};

// Connecting, Exchange, Restore, Sending, BusScan.
constexpr Row kStatuses[] = {
    {Outcome::Done, {Ok, Ok, Ok, Ok, Ok}},
    // A version reply refused while connecting is no sensor of a known kind.
    {Outcome::Refused, {NoSensor, Refused, Refused, Refused, Refused}},
    {Outcome::Unconfirmed, {ExchangeFailed, ExchangeFailed, ExchangeFailed, ExchangeFailed, ExchangeFailed}},
    {Outcome::DamagedReply, {ExchangeFailed, ExchangeFailed, ExchangeFailed, ExchangeFailed, ExchangeFailed}},
    // A sensor silent while connecting is not there (a failed line is PortFailed, below).
    {Outcome::NoReply, {NoSensor, ExchangeFailed, NoSensor, ExchangeFailed, ExchangeFailed}},
    {Outcome::PortFailed, {ExchangeFailed, ExchangeFailed, NoPort, ExchangeFailed, ExchangeFailed}},
    // Once a write or an image has gone out, the sensor may have taken part of it.
    {Outcome::Closing, {Interrupted, ExchangeFailed, NoSensor, ExchangeFailed, Ok}},
    // Values are checked before they are sent; one a driver still cannot send is refused.
    {Outcome::BadInput, {BadInput, Refused, BadInput, BadInput, BadInput}},
    {Outcome::NoPort, {NoPort, NoPort, NoPort, NoPort, NoPort}},
    {Outcome::PortUnopened, {NoPort, NoPort, NoPort, NoPort, NoPort}},
    {Outcome::NoSensor, {NoSensor, NoSensor, NoSensor, NoSensor, NoSensor}},
    // tavrin-cli stops a restore's wait for the bootloader only when its --timeout runs out.
    {Outcome::Stopped, {Interrupted, Interrupted, NoSensor, ExchangeFailed, Ok}},
    {Outcome::WrongPassword, {BadInput, BadInput, BadInput, BadInput, BadInput}},
    {Outcome::Incomplete, {ExchangeFailed, ExchangeFailed, ExchangeFailed, ExchangeFailed, ExchangeFailed}},
    {Outcome::NotReconnected, {NoSensor, NoSensor, NoSensor, NoSensor, NoSensor}},
};

}  // namespace

ExitStatus exitStatusOf(const Outcome& outcome, Stage stage) {
  Outcome::Ending ending = outcome.ending;
  // The line itself failed (gone, cut, garbled): not a silent sensor.
  if (ending == Outcome::NoReply && lineFailed(outcome.why.line)) ending = Outcome::PortFailed;
  for (const Row& row : kStatuses)
    if (row.ending == ending) return row.at[static_cast<std::size_t>(stage)];
  return Internal;
}

}  // namespace tavrin::cli
