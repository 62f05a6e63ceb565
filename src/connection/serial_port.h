// SPDX-License-Identifier: GPL-3.0-or-later
// The port contract: what the program needs of a serial port. Used on the link thread only.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "protocol/codec.h"

namespace tavrin {

// Tells a port's waits to give up at once because the program is closing. An empty one
// never does.
class StopSignal {
 public:
  StopSignal() = default;
  // A flag set once when the waits should end; a plain flag serves where no link runs.
  StopSignal(const std::atomic<bool>* flag)
      : raised_(flag ? std::function<bool()>([flag] { return flag->load(); }) : std::function<bool()>()) {}
  explicit StopSignal(std::function<bool()> raised) : raised_(std::move(raised)) {}
  bool raised() const { return raised_ && raised_(); }

 private:
  std::function<bool()> raised_;
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;

  // Selects the name used by the next open; only on a closed port.
  virtual void setPortName(const std::string& name) = 0;
  virtual std::string portName() const = 0;
  // Opens with the current settings (8N1, no flow control), discarding stale input.
  // On failure `error` says why.
  virtual bool open(std::string* error) = 0;
  // Closing a closed port does nothing.
  virtual void close() = 0;
  virtual bool isOpen() const = 0;

  // Takes effect at once on an open port.
  virtual bool setBaudRate(int baud) = 0;
  virtual int baudRate() const = 0;
  virtual void setReadTimeout(std::chrono::milliseconds timeout) = 0;
  virtual std::chrono::milliseconds readTimeout() const = 0;

  // Sends every byte; false when the port is not open or the line has gone.
  virtual bool write(ByteView bytes) = 0;
  // Up to n bytes: returns as soon as n have arrived, or when the read timeout counted from
  // the call runs out with what came (maybe nothing). Empty optional on a port failure.
  virtual std::optional<Bytes> read(std::size_t n) = 0;
  // What has arrived already, without waiting.
  virtual std::optional<Bytes> readAll() = 0;
  // Waits until every written byte has gone out.
  virtual bool flush() = 0;
  // What the technician should know about the port as it was last opened (a USB adapter
  // that kept its latency timer), or empty.
  virtual std::string openNotice() const { return {}; }
};

}  // namespace tavrin
