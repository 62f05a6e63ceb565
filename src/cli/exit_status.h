// SPDX-License-Identifier: GPL-3.0-or-later
// How tavrin-cli ends: one status per kind of failure, so that scripts can tell them apart.
#pragma once

#include "protocol/outcome.h"

namespace tavrin::cli {

enum ExitStatus : int {
  Ok = 0,
  // Unexpected trouble inside the program (a pseudo-terminal or thread it could not make).
  Internal = 1,
  // The command line or a value on it: unknown command, option or key, unacceptable value.
  BadInput = 2,
  // No serial port to try: none named opens and the scan found none.
  NoPort = 3,
  // Ports were tried, but no sensor answered on any of them.
  NoSensor = 4,
  // The sensor answered but did not take what was sent (a wrong echo, a refused page, a
  // value that does not read back).
  Refused = 5,
  // The line failed during the work: no reply, a reply that never passed its checks, or
  // the port went away; the connection has been dropped.
  ExchangeFailed = 6,
  // A result could not be written to standard output (a full disk, a closed pipe); what
  // was sent to the sensor before stands.
  OutputFailed = 7,
  // Ctrl+C or SIGTERM ended the command before anything was written (128 + SIGINT, as
  // shells report an interrupted program).
  Interrupted = 130,
};

// What a command was doing when an operation ended: the same ending says something else
// before a sensor is connected, in an exchange with it, in a restore and in a bus scan.
enum class Stage {
  Connecting,  // discovery, or the connection to an address on a shared line
  Exchange,    // a poll, a write or a calibration of the connected sensor
  Restore,     // a restore before its image began to go out
  Sending,     // a restore whose image has begun to go out
  BusScan,     // a scan of a shared line; Ok: its findings tell the status
};

// The exit status of `outcome` at `stage`: the one table of them.
ExitStatus exitStatusOf(const Outcome& outcome, Stage stage);

}  // namespace tavrin::cli
