// SPDX-License-Identifier: GPL-3.0-or-later
// Why a serial port would not open, in words a technician can act on.
#pragma once

#include <QSerialPort>
#include <string>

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

}  // namespace tavrin
