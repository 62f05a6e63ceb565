// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated sensors the demo and the tavrin-sim tool can start.
#pragma once

#include <memory>
#include <string>

#include "sim/sim_device.h"

namespace tavrin::sim {

// "addressed", "digital", "analog", "bootloader" or "bus" (three addressed sensors on one
// line); nullptr for any other name.
std::unique_ptr<SimDevice> makeDemoDevice(const std::string& kind);
const char* demoKindsText();
// Pours `litres` into the tank of a demo sensor made above (draws off below 0), so that its
// CNT and level move as a tank's would; false for a device with no tank. 0 litres only asks
// whether it has one.
bool pourIntoDemo(SimDevice& device, double litres);

}  // namespace tavrin::sim
