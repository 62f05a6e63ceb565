// SPDX-License-Identifier: GPL-3.0-or-later
// What the commands share: their lines on standard output and standard error, the
// connected sensor they talk to, and the writing of settings that settings set and apply
// both do.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_options.h"
#include "cli/sensor_link.h"
#include "cli/std_output.h"
#include "connection/polling.h"
#include "logic/profile.h"
#include "logic/settings.h"

namespace tavrin::cli {

QString qs(const std::string& s);

// False when the line did not reach standard output (std_output.h).
bool out(const std::string& line);
bool outJson(const QJsonObject& o);


// ---- a connected sensor ---------------------------------------------------------------

struct Sensor {
  std::unique_ptr<SensorLink> link;
  SensorKind kind = SensorKind::NONE;
  // The settings the last refill reported.
  std::optional<SensorSettings> reported;

  // `interrupted` (Ctrl+C, SIGTERM) stops the exchange under way. With `stopIsEnd` that is
  // how the command ends (status --watch), and the waits give Interrupted with nothing said;
  // otherwise the command ends with interruptedStatus().
  Sensor(const CliOptions& o, const std::atomic<bool>* interrupted, bool stopIsEnd = false)
      : link(std::make_unique<SensorLink>(o, interrupted)), stopIsEnd_(stopIsEnd) {}

  // With `why`, a failure is said there instead of on standard error.
  int connect(std::string* why = nullptr);

  // Runs one task of the polling worker as the window's worker would, on the link thread.
  // Empty when interrupted.
  std::optional<TaskResult> task(TaskRequest t, bool refill = false);

  // One poll; with `refill` the sensor's settings come with it, kept in `reported`.
  // With `why`, a failure is said there instead of on standard error.
  int poll(bool refill, Reading* reading = nullptr, std::string* why = nullptr);

  // Runs a write task and says how it ended.
  int write(TaskRequest t, WriteResult* written = nullptr);

  // The text `reported` gives `f`, or the settings tab's start value where it gives none.
  std::string shown(Field f) const;

  // The exit status for how a write ended, with its line made from the outcome's reason.
  static int exitFor(const Outcome& outcome, std::string_view task);

  // How an interrupted command ends: once a write has gone out the sensor may have taken
  // it, as when its answer is lost; before that, nothing was written.
  int interruptedStatus();

 private:
  bool stopIsEnd_;
  bool sent_ = false;
};

// ---- output -------------------------------------------------------------------------

QJsonValue jsonOf(const std::optional<long long>& v);
std::string textOf(const std::optional<long long>& v);

// The settings a poll reported: KEY=VALUE lines, or with --json a profile, which
// `settings set --from` and `apply --from` take back.
void printSettings(const CliOptions& o, const Sensor& s, const SensorSettings& reported);

// ---- settings onto a sensor -----------------------------------------------------------

// Writes `asked` onto the connected sensor as the settings tab's "Установить" does: every
// value checked before anything is sent, then read back and compared. Prints the settings
// read back unless `quietResult`. `typed`: the values came from the command line, where an
// enumerated value may also be given by its ASCII name, and a refusal says which.
int writeSettings(const CliOptions& o, Sensor& s, const std::vector<Assignment>& asked, bool quietResult = false,
                  bool typed = false);

// The profile named with --from; empty with the reason printed.
std::optional<Profile> profileFrom(const CliOptions& o);

// A profile goes only onto a sensor of its own kind.
std::optional<std::string> kindMismatch(const Profile& profile, SensorKind kind);

}  // namespace tavrin::cli
