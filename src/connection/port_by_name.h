// SPDX-License-Identifier: GPL-3.0-or-later
// The link's port `ser`: each open picks the backend from the name, an in-process port when
// the name is registered (a simulated sensor inside the program), QSerialPort otherwise.
// The baud rate, read timeout and stop flag carry over from one backend to the next, so
// discovery walks a list mixing both kinds as if they were one.
#pragma once

#include <memory>

#include "connection/serial_port.h"

namespace tavrin {

class PortByName : public SerialPort {
 public:
  explicit PortByName(StopSignal stop = {});
  ~PortByName() override;

  void setPortName(const std::string& name) override { name_ = name; }
  std::string portName() const override { return name_; }
  bool open(std::string* error) override;
  void close() override;
  bool isOpen() const override;
  bool setBaudRate(int baud) override;
  int baudRate() const override { return baud_; }
  void setReadTimeout(std::chrono::milliseconds timeout) override;
  std::chrono::milliseconds readTimeout() const override { return timeout_; }
  bool write(ByteView bytes) override;
  std::optional<Bytes> read(std::size_t n) override;
  std::optional<Bytes> readAll() override;
  bool flush() override;
  std::string openNotice() const override { return backend_ ? backend_->openNotice() : std::string(); }

 private:
  StopSignal stop_;
  std::string name_;
  int baud_ = 19200;
  std::chrono::milliseconds timeout_{1000};
  std::unique_ptr<SerialPort> backend_;  // the last one opened; none before the first open
  bool inProcess_ = false;               // what backend_ is
};

}  // namespace tavrin
