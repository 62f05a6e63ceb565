// SPDX-License-Identifier: GPL-3.0-or-later
// A line inside the program: a pair of byte pipes between a simulated device and a port of
// the program's own, for platforms without pseudo-terminals. The program's end implements
// the port contract and opens by a registered name ("SIM1", ...), so the link, the scan and
// discovery reach the device as they reach a real port; the device sees the baud rate the
// program's end is set to, which its wire-time emulation and its listening speed follow.
#pragma once

#include <memory>
#include <string>

#include "sim/device_line.h"

namespace tavrin::sim {

class InProcessLine : public DeviceLine {
 public:
  // Registers the line's port name; the program may open it at once.
  InProcessLine();
  // Hangs up.
  ~InProcessLine() override;
  InProcessLine(const InProcessLine&) = delete;
  InProcessLine& operator=(const InProcessLine&) = delete;

  std::string portName() const override { return name_; }
  std::size_t receive(Bytes& into, std::chrono::milliseconds timeout) override;
  void send(ByteView bytes) override;
  int baud() const override;
  // Also forgets the name, as a pseudo-terminal's path goes with it.
  void hangUp() override;

  // The two pipes and the state of the line, shared with the program's port.
  struct Pipes;

 private:
  std::shared_ptr<Pipes> pipes_;
  std::string name_;
};

}  // namespace tavrin::sim
