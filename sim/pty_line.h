// SPDX-License-Identifier: GPL-3.0-or-later
// A line on a pseudo-terminal pair: the slave's path is the port name, which the program
// opens through its real serial-port code; the device serves the master side. Unix only.
// With TAVRIN_SIM_LINK_DIR set (the tests set it), the port name is instead a link of its own
// in that folder, removed when the line hangs up: the kernel hands a closed pseudo-terminal's
// number to the next one made, so a program still trying an old name would otherwise reach
// another test's sensor.
#pragma once

#if defined(__unix__)

#include <atomic>
#include <memory>

#include "sim/device_line.h"

namespace tavrin::sim {

class PtyLine : public DeviceLine {
 public:
  // A new pseudo-terminal in raw mode at 19200 baud; nullptr when none can be made.
  static std::unique_ptr<PtyLine> open();
  ~PtyLine() override;

  std::string portName() const override { return name_; }
  std::size_t receive(Bytes& into, std::chrono::milliseconds timeout) override;
  void send(ByteView bytes) override;
  int baud() const override;
  void hangUp() override;
  void servingThreadStarted() override;

 private:
  PtyLine(int master, std::string name);

  std::atomic<int> master_;
  std::atomic<int> slave_{-1};  // kept open so the line survives the program closing and reopening it
  std::string name_;
  std::string link_;  // the link that is the port name, when there is one
};

}  // namespace tavrin::sim

#endif
