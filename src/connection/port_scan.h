// SPDX-License-Identifier: GPL-3.0-or-later
// The scan of serial port names that discovery and the service tab's refresh use.
#pragma once

#include <string>
#include <vector>

namespace tavrin {

struct PortScanOptions {
  // Tried first, in this order (--port names, the demo sensor's port).
  std::vector<std::string> candidates;
  // Also try the machine's own ports. Tests and --no-scan turn this off.
  bool system = true;
};

// Orders port names with the numbers inside them compared by value (ttyS2 before ttyS10).
bool portNameLess(const std::string& a, const std::string& b);

// Names that open and close; candidates first, then on Windows COM1..COM256, elsewhere the
// platform's port names in ascending order. A name that fails to open is skipped;
// `problemLines` (when given) receives a console line saying why for each candidate, which
// someone named on purpose, and for each of the machine's ports that exists but would not
// open (no permission, held by another program) — so a user outside the serial group is
// told so rather than that there are no ports.
std::vector<std::string> serial_ports(const PortScanOptions& options,
                                      std::vector<std::string>* problemLines = nullptr);

}  // namespace tavrin
