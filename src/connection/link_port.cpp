// SPDX-License-Identifier: GPL-3.0-or-later
#include "connection/link_port.h"

#include "connection/port_problem.h"
#include "protocol/link_defaults.h"

namespace tavrin {

// Gives the port the link's speed and read timeout once, then leaves later changes to the jobs.
// open() only sets name and speed and leaves the opening to reopen(), which turns a failure into
// the console's line.
LinkPort::LinkPort(std::unique_ptr<SerialPort> ser, std::chrono::milliseconds linkTimeout, PortScanOptions scan)
    : ser_(std::move(ser)), linkTimeout_(linkTimeout), scan_(std::move(scan)) {
  ser_->setBaudRate(com_speed);
  ser_->setReadTimeout(linkTimeout_);
}

std::vector<std::string> LinkPort::scan(std::vector<std::string>* problemLines) const {
  return serial_ports(scan_, problemLines);
}

std::optional<std::string> LinkPort::open(const std::string& name, std::optional<int> baud) {
  ser_->close();
  ser_->setPortName(name);
  // With no baud given, the rate set last stays in force, even under a new name.
  if (baud) ser_->setBaudRate(*baud);
  return reopen();
}

std::optional<std::string> LinkPort::reopen() {
  ser_->close();
  std::string error;
  if (ser_->open(&error)) return std::nullopt;
  return openFailureLine(ser_->portName(), error);
}

}  // namespace tavrin
