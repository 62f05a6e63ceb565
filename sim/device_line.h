// SPDX-License-Identifier: GPL-3.0-or-later
// The device's end of a line: what carries bytes between a simulated device and the program.
// A device's behaviour (framing, faults, wire time, its answers) knows only this much of the
// line, so the same device serves a pseudo-terminal or a line inside the program.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "protocol/codec.h"

namespace tavrin::sim {

class DeviceLine {
 public:
  virtual ~DeviceLine() = default;

  // The name the program opens the line by.
  virtual std::string portName() const = 0;
  // Waits up to `timeout` for bytes from the program and appends what came to `into`;
  // returns how many came (0: the line stayed quiet).
  virtual std::size_t receive(Bytes& into, std::chrono::milliseconds timeout) = 0;
  // Sends bytes to the program; on a line that has gone they are lost.
  virtual void send(ByteView bytes) = 0;
  // The baud rate the program's end is set to; 0 once the line has gone.
  virtual int baud() const = 0;
  // The line goes away: the program's next operation on its port fails, and the name no
  // longer opens. Thread-safe, and doing it twice does nothing more.
  virtual void hangUp() = 0;
  // Called first on the thread that serves the line.
  virtual void servingThreadStarted() {}
};

}  // namespace tavrin::sim
