// SPDX-License-Identifier: GPL-3.0-or-later
// The words the link, the drivers and the window share: banner states and task names.
#pragma once

#include <string_view>

namespace tavrin {

// The kinds of sensor discovery tells apart.
enum class SensorKind { NONE, Addressed, PagedDigital, PagedAnalog };

const char* sensorKindName(SensorKind kind);

// What the status banner shows; the values are the banner's state numbers. Its texts and
// colours are the window's (app/banner.cpp).
enum class Banner : int {
  NoConnection = 1,       // no sensor connected
  Connected = 2,          // a sensor answers
  ParametersSet = 3,      // a write went through
  InvalidParameter = 4,   // a value was refused
  Stabilizing = 5,        // the reading moves
  Stabilized = 6,         // the reading has settled
  Reconnect = 7,          // the technician is to power the sensor off and on
  Wait = 8,               // an operation is under way
  Error = 9,              // the operation failed
  ConnectDevice = 10,     // the technician is to connect the sensor
  DisconnectDevice = 11,  // the technician is to disconnect the sensor
  WrongPassword = 12,     // the service password was wrong
  NoPorts = 13,           // no serial port to search
  AddressChange = 14,     // a network address is being changed
};

// Work the polling worker takes from its queue; the enumerators keep the task names.
enum class Task { status, Install, FullCurrent, EmptyCurrent, Fullforced, Emptyforced };

constexpr std::string_view taskName(Task t) {
  switch (t) {
    case Task::status: return "status";
    case Task::Install: return "Install";
    case Task::FullCurrent: return "FullCurrent";
    case Task::EmptyCurrent: return "EmptyCurrent";
    case Task::Fullforced: return "Fullforced";
    case Task::Emptyforced: return "Emptyforced";
  }
  return "";
}

}  // namespace tavrin
