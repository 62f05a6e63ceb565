// SPDX-License-Identifier: GPL-3.0-or-later
// A device whose answers come from a function: for tests of the port itself.
#pragma once

#include <functional>

#include "sim/sim_device.h"

namespace tavrin::sim {

class ScriptedDevice : public SimDevice {
 public:
  using Responder = std::function<std::optional<Bytes>(const Bytes&)>;
  explicit ScriptedDevice(Responder r) : responder_(std::move(r)) {}
  ~ScriptedDevice() override { stop(); }

 protected:
  std::optional<Bytes> respond(const Bytes& frame) override { return responder_(frame); }

 private:
  Responder responder_;
};

}  // namespace tavrin::sim
