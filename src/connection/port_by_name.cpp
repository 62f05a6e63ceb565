// SPDX-License-Identifier: GPL-3.0-or-later
#include "connection/port_by_name.h"

#include "connection/port_registry.h"
#include "connection/qt_serial_port.h"

namespace tavrin {

// Forwards each port call to a backend chosen from the name at open(). Name, speed and timeout are
// kept here, so they can be set before a backend exists; until the first open, reads, writes and
// flushes report failure.
PortByName::PortByName(StopSignal stop) : stop_(std::move(stop)) {}

PortByName::~PortByName() { close(); }

bool PortByName::open(std::string* error) {
  // An open port refuses, in its own words.
  if (backend_ && backend_->isOpen()) return backend_->open(error);
  // A registered name gets a newly made port on each open, replacing the previous backend even if
  // that was in-process too.
  if (auto local = makeInProcessPort(name_, stop_)) {
    backend_ = std::move(local);
    inProcess_ = true;
  } else if (!backend_ || inProcess_) {
    // One QSerialPort for as long as the names are the machine's, as without in-process ports.
    backend_ = std::make_unique<QtSerialPort>(stop_);
    inProcess_ = false;
  }
  // setPortName() stores the name here only, so a kept backend still carries that of its last
  // open.
  backend_->setPortName(name_);
  backend_->setBaudRate(baud_);
  backend_->setReadTimeout(timeout_);
  return backend_->open(error);
}

void PortByName::close() {
  if (backend_) backend_->close();
}

bool PortByName::isOpen() const { return backend_ && backend_->isOpen(); }

bool PortByName::setBaudRate(int baud) {
  baud_ = baud;
  // With no backend the rate is just remembered, which counts as success.
  return backend_ ? backend_->setBaudRate(baud) : true;
}

void PortByName::setReadTimeout(std::chrono::milliseconds timeout) {
  timeout_ = timeout;
  if (backend_) backend_->setReadTimeout(timeout);
}

bool PortByName::write(ByteView bytes) { return backend_ && backend_->write(bytes); }

std::optional<Bytes> PortByName::read(std::size_t n) {
  if (!backend_) return std::nullopt;
  return backend_->read(n);
}

std::optional<Bytes> PortByName::readAll() {
  if (!backend_) return std::nullopt;
  return backend_->readAll();
}

bool PortByName::flush() { return backend_ && backend_->flush(); }

}  // namespace tavrin
