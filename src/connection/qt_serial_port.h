// SPDX-License-Identifier: GPL-3.0-or-later
// The port contract over QSerialPort, with blocking waits on the link thread. Waits run in
// short slices so that a stop request ends a blocked read or write within milliseconds.
#pragma once

#include <QSerialPort>
#include <memory>
#include <optional>

#include "connection/serial_port.h"

namespace tavrin {

class QtSerialPort : public SerialPort {
 public:
  // `stop`, when given, makes every wait return a failure as soon as it is set.
  explicit QtSerialPort(StopSignal stop = {});
  ~QtSerialPort() override;

  void setPortName(const std::string& name) override;
  std::string portName() const override;
  bool open(std::string* error) override;
  void close() override;
  bool isOpen() const override;
  bool setBaudRate(int baud) override;
  int baudRate() const override { return baud_; }
  void setReadTimeout(std::chrono::milliseconds timeout) override { timeout_ = timeout; }
  std::chrono::milliseconds readTimeout() const override { return timeout_; }
  bool write(ByteView bytes) override;
  std::optional<Bytes> read(std::size_t n) override;
  std::optional<Bytes> readAll() override;
  bool flush() override;
  std::string openNotice() const override { return notice_; }

 private:
  bool stopping() const { return stop_.raised(); }
  // A real failure of the line, not a timeout of a wait.
  bool failed() const;

  StopSignal stop_;
  std::unique_ptr<QSerialPort> port_;
  int baud_ = 19200;
  std::chrono::milliseconds timeout_{1000};
  bool broken_ = false;  // the line went away while open: every later operation fails
  // The port's serial flags before low latency was asked for, put back when it closes.
  std::optional<int> flagsBefore_;
  std::string notice_;  // a USB serial port that kept its latency timer
};

}  // namespace tavrin
