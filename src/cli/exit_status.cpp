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

// One row per ending, in the order of the endings, so that a new ending cannot be left out.
constexpr bool everyEndingInOrder() {
  std::size_t i = 0;
  for (const Row& row : kStatuses)
    if (row.ending != i++) return false;
  return i == Outcome::NotReconnected + 1;
}
static_assert(everyEndingInOrder(), "kStatuses needs one row per Outcome ending, in their order");

}  // namespace

ExitStatus exitStatusOf(const Outcome& outcome, Stage stage) {
  Outcome::Ending ending = outcome.ending;
  // The line itself failed (gone, cut, garbled): not a silent sensor.
  if (ending == Outcome::NoReply && lineFailed(outcome.why.line)) ending = Outcome::PortFailed;
  return kStatuses[ending].at[static_cast<std::size_t>(stage)];
}

}  // namespace tavrin::cli
