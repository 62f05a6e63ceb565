// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of tavrin-cli. Each returns the process's exit status (exit_status.h).
#pragma once

#include <QCoreApplication>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_options.h"

namespace tavrin::cli {

int runPorts(const CliOptions& o);
// find, settings, apply and calibrate end promptly when `interrupted` is set: 130 when
// nothing was written, 6 once a write went out (the sensor may have taken it).
int runFind(const CliOptions& o, const std::atomic<bool>& interrupted);
// Every Addressed sensor on a shared line.
// Ends early when `interrupted` is set; sets it itself when a finding cannot be written.
int runScan(const CliOptions& o, std::atomic<bool>& interrupted);
// With --watch, reads until `interrupted` is set, then ends with 0; a single reading
// interrupted ends with 130.
int runStatus(const CliOptions& o, const std::atomic<bool>& interrupted);
int runSettings(const CliOptions& o, const std::atomic<bool>& interrupted);
// A profile onto several sensors.
int runApply(const CliOptions& o, const std::atomic<bool>& interrupted);
int runCalibrate(const CliOptions& o, const std::atomic<bool>& interrupted);
int runCalculate(const CliOptions& o);
int runRemote(const CliOptions& o);
// Restores an Addressed sensor's firmware through its bootloader on the one --port; gives
// up when `interrupted` is set.
int runRestore(const CliOptions& o, const std::atomic<bool>& interrupted);
// The certificate and CSV of a saved taring table.
int runTaringReport(const CliOptions& o);
// The application the command needs: one with fonts for drawing the certificate.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv, const std::vector<std::string>& args);

}  // namespace tavrin::cli
