// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of tavrin-cli. Each returns the process's exit status (exit_status.h).
#pragma once

#include <atomic>

#include "cli/cli_options.h"

namespace tavrin::cli {

int runPorts(const CliOptions& o);
int runFind(const CliOptions& o);
// Every Addressed sensor on a shared line.
int runScan(const CliOptions& o, const std::atomic<bool>& interrupted);
// With --watch, reads until `interrupted` is set, then ends with 0.
int runStatus(const CliOptions& o, const std::atomic<bool>& interrupted);
int runSettings(const CliOptions& o);
// A profile onto several sensors.
int runApply(const CliOptions& o);
int runCalibrate(const CliOptions& o);
int runCalculate(const CliOptions& o);
int runRemote(const CliOptions& o);
// Restores an Addressed sensor's firmware through its bootloader on the one --port; gives
// up when `interrupted` is set.
int runRestore(const CliOptions& o, const std::atomic<bool>& interrupted);

}  // namespace tavrin::cli
