// SPDX-License-Identifier: GPL-3.0-or-later
// Why a serial port would not open, in words a technician can act on.
#pragma once

#include <QSerialPort>
#include <optional>
#include <string>
#include <vector>

#include "protocol/outcome.h"

namespace tavrin {

enum class PortProblem { Missing, NoPermission, Busy, Other };

struct OpenFailure {
  PortProblem problem = PortProblem::Other;
  std::string text;  // the console's words: what is wrong and what to do
};

// Reads the failed port's error, and for a permission error the device file, to tell a port
// that is missing, one the user may not open (naming the group that may), and one another
// program holds.
OpenFailure describeOpenFailure(const QSerialPort& port);

// The console's lines for a port that would not open, built only here: one for a port the
// scan skipped, one for a port a job tried to open.
std::string scanSkippedLine(const std::string& port, const std::string& why);
std::string openFailureLine(const std::string& port, const std::string& why);

// A port and why it would not open, read back from either line above.
std::optional<UnopenedPort> unopenedPortOf(const std::string& line);
// The ports of such lines, and why; other lines are passed over.
std::vector<UnopenedPort> unopenedPortsOf(const std::vector<std::string>& lines);
// A port the job tried would not open: its line (openFailureLine) as the outcome's reason.
Outcome portUnopened(const std::string& line);

}  // namespace tavrin
