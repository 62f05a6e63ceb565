// SPDX-License-Identifier: GPL-3.0-or-later
// The link's port `ser`, as jobs see it: the one place that names, opens, closes and
// configures it, and says why it did not open. Created and used on the link thread only.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "connection/port_scan.h"
#include "connection/serial_port.h"

namespace tavrin {

class LinkPort {
 public:
  // `ser` gets the link's speed and `linkTimeout`, the read timeout every job gives back.
  LinkPort(std::unique_ptr<SerialPort> ser, std::chrono::milliseconds linkTimeout, PortScanOptions scan);

  // The candidate ports that open and close, as serial_ports() gives them.
  std::vector<std::string> scan(std::vector<std::string>* problemLines = nullptr) const;

  // Closes whatever is open, then opens `name` at `baud` (or at the speed set last). Empty
  // when it opened; otherwise the console's line saying why not.
  [[nodiscard]] std::optional<std::string> open(const std::string& name, std::optional<int> baud = std::nullopt);
  // The same port closed and opened again with its settings; as open().
  [[nodiscard]] std::optional<std::string> reopen();
  void close() { ser_->close(); }
  bool isOpen() const { return ser_->isOpen(); }
  std::string portName() const { return ser_->portName(); }
  // What the technician should know about the port as it was last opened, or empty.
  std::string openNotice() const { return ser_->openNotice(); }

  // Takes effect at once on an open port.
  bool setBaudRate(int baud) { return ser_->setBaudRate(baud); }
  void setReadTimeout(std::chrono::milliseconds timeout) { ser_->setReadTimeout(timeout); }
  std::chrono::milliseconds readTimeout() const { return ser_->readTimeout(); }
  // Back to the link's own read timeout, after a job that needed others.
  void useLinkTimeout() { ser_->setReadTimeout(linkTimeout_); }

  // The exchange itself, as the port contract has it.
  bool write(ByteView bytes) { return ser_->write(bytes); }
  std::optional<Bytes> read(std::size_t n) { return ser_->read(n); }
  std::optional<Bytes> readAll() { return ser_->readAll(); }
  bool flush() { return ser_->flush(); }

 private:
  std::unique_ptr<SerialPort> ser_;
  std::chrono::milliseconds linkTimeout_;
  PortScanOptions scan_;
};

}  // namespace tavrin
