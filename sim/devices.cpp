// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/devices.h"

#include "sim/addressed_sensor.h"
#include "sim/bootloader_device.h"
#include "sim/bus_line.h"
#include "sim/paged_sensor.h"
#include "sim/scripted_device.h"

namespace tavrin::sim {

std::unique_ptr<SimDevice> makeDemoDevice(const std::string& kind) {
  if (kind == "addressed") return makeDemoAddressedSensor();
  if (kind == "digital") return makeDemoPagedSensor(PagedSensor::Variant::Digital);
  if (kind == "analog") return makeDemoPagedSensor(PagedSensor::Variant::Analog);
  if (kind == "bootloader") return makeDemoBootloaderDevice();
  if (kind == "bus") return makeDemoBusLine();
  return nullptr;
}

const char* demoKindsText() { return "addressed|digital|analog|bootloader|bus"; }

}  // namespace tavrin::sim
