// SPDX-License-Identifier: GPL-3.0-or-later
// A task with what it sends, as values: built once, when it is asked for (the window's
// button, a command line, a profile), so a driver needs nothing but the request and what
// its sensor reported.
#pragma once

#include <optional>

#include "protocol/results.h"
#include "protocol/vocabulary.h"

namespace tavrin {

struct TaskRequest {
  TaskRequest(Task t = Task::status) : task(t) {}
  static TaskRequest install(SensorSettings wanted) {
    TaskRequest r(Task::Install);
    r.settings = std::move(wanted);
    return r;
  }
  // Fullforced or Emptyforced with the typed point; its range is the sensor's to check.
  static TaskRequest forced(Task t, long long point) {
    TaskRequest r(t);
    r.point = point;
    return r;
  }

  Task task;
  // Install: the settings to write, of the connected sensor's family. An empty member of
  // them leaves the sensor's own value where the write allows it.
  std::optional<SensorSettings> settings;
  // Fullforced, Emptyforced: the point to write.
  std::optional<long long> point;
};

}  // namespace tavrin
