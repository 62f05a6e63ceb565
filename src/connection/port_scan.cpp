// SPDX-License-Identifier: GPL-3.0-or-later
#include "connection/port_scan.h"

#include <QSerialPort>
#include <QSerialPortInfo>
#include <algorithm>
#include <cctype>
#include <optional>

#include "connection/port_problem.h"
#include "connection/port_registry.h"

namespace tavrin {

// Numbers inside names compare by value, so ttyS2 comes before ttyS10 as COM2 before COM10.
bool portNameLess(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
      std::size_t ie = i, je = j;
      while (ie < a.size() && std::isdigit(static_cast<unsigned char>(a[ie]))) ++ie;
      while (je < b.size() && std::isdigit(static_cast<unsigned char>(b[je]))) ++je;
      // Compare the digit runs by value: strip leading zeros, then by length, then text.
      std::size_t ia = i, jb = j;
      while (ia + 1 < ie && a[ia] == '0') ++ia;
      while (jb + 1 < je && b[jb] == '0') ++jb;
      if (ie - ia != je - jb) return ie - ia < je - jb;
      const int c = a.compare(ia, ie - ia, b, jb, je - jb);
      if (c != 0) return c < 0;
      i = ie;
      j = je;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  return a.size() - i < b.size() - j;
}

namespace {
std::vector<std::string> systemNames() {
  std::vector<std::string> names;
#ifdef Q_OS_WIN
  for (int i = 1; i <= 256; ++i) names.push_back("COM" + std::to_string(i));
#else
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
    names.push_back(info.portName().toStdString());
  std::sort(names.begin(), names.end(), portNameLess);
#endif
  return names;
}

// Empty when the port opens and closes; otherwise why not.
std::optional<OpenFailure> openProblem(const std::string& name) {
  // A simulated sensor's line inside the program: it exists, so only a holder keeps it shut.
  if (auto local = makeInProcessPort(name)) {
    std::string error;
    if (!local->open(&error)) return OpenFailure{PortProblem::Busy, error};
    local->close();
    return std::nullopt;
  }
  QSerialPort port;
  port.setPortName(QString::fromStdString(name));
  if (!port.open(QIODevice::ReadWrite)) return describeOpenFailure(port);
  port.close();
  return std::nullopt;
}
}  // namespace

std::vector<std::string> serial_ports(const PortScanOptions& options, std::vector<std::string>* problemLines) {
  std::vector<std::string> names = options.candidates;
  if (options.system)
    for (auto& n : systemNames())
      if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
  std::vector<std::string> found;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto problem = openProblem(names[i]);
    if (!problem) {
      found.push_back(names[i]);
      continue;
    }
    // A named port is always accounted for; of the machine's own, those that exist.
    const bool named = i < options.candidates.size();
    if (problemLines && (named || problem->problem != PortProblem::Missing))
      problemLines->push_back(scanSkippedLine(names[i], problem->text));
  }
  return found;
}

}  // namespace tavrin
