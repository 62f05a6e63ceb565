// SPDX-License-Identifier: GPL-3.0-or-later
// What the tabs may ask of the link and the console, as plain callables, so a tab can be
// built and tested without a link thread. The window fills them from its link
// (app/link_wiring.h).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "logic/taring_record.h"
#include "protocol/request.h"

namespace tavrin {

struct LinkHooks {
  // Appends a task with what it sends while a sensor is connected; does nothing otherwise.
  std::function<void(TaskRequest)> addTask;
  // One console line.
  std::function<void(const std::string&)> console;
  // A console line that the banner's tooltip shows as the newest reason.
  std::function<void(const std::string&)> trouble;
  // The sensor connected, or last connected: kind, address, firmware as far as known.
  std::function<TaringSensor()> sensor;
  // The last level reading of this run; empty until the first one.
  std::function<std::optional<long long>()> lastLevel;
  // The kind last recognised.
  std::function<SensorKind()> sensorKind;
  // Asks the link thread for a fresh port list (LisCOM); the list arrives later.
  std::function<void()> refreshPorts;
};

}  // namespace tavrin
