#include "connection/port_scan.h"

#include <QSerialPort>
#include <QSerialPortInfo>
#include <algorithm>

namespace tavrin {

namespace {
std::vector<std::string> systemNames() {
  std::vector<std::string> names;
#ifdef Q_OS_WIN
  for (int i = 1; i <= 256; ++i) names.push_back("COM" + std::to_string(i));
#else
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
    names.push_back(info.portName().toStdString());
  std::sort(names.begin(), names.end());
#endif
  return names;
}

bool opensAndCloses(const std::string& name) {
  QSerialPort port;
  port.setPortName(QString::fromStdString(name));
  if (!port.open(QIODevice::ReadWrite)) return false;
  port.close();
  return true;
}
}  // namespace

std::vector<std::string> serial_ports(const PortScanOptions& options) {
  std::vector<std::string> names = options.candidates;
  if (options.system)
    for (auto& n : systemNames())
      if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
  std::vector<std::string> found;
  for (const auto& n : names)
    if (opensAndCloses(n)) found.push_back(n);
  return found;
}

}  // namespace tavrin
