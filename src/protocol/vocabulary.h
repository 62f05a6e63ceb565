// SPDX-License-Identifier: GPL-3.0-or-later
// The words the link, the drivers and the window share: sensor kinds and task names.
#pragma once

#include <string_view>

namespace tavrin {

// The kinds of sensor discovery tells apart.
enum class SensorKind { NONE, Addressed, PagedDigital, PagedAnalog };

const char* sensorKindName(SensorKind kind);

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
