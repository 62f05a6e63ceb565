// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/devices.h"

#include "sim/addressed_sensor.h"
#include "sim/bootloader_device.h"
#include "sim/bus_line.h"
#include "sim/paged_sensor.h"
#include "sim/scripted_device.h"

#include <cmath>

namespace tavrin::sim {

// Builds a demo device from its kind name, and pours litres into one by stepping its CNT, telling
// the sensor families apart by dynamic_cast.
std::unique_ptr<SimDevice> makeDemoDevice(const std::string& kind) {
  if (kind == "addressed") return makeDemoAddressedSensor();
  if (kind == "digital") return makeDemoPagedSensor(PagedSensor::Variant::Digital);
  if (kind == "analog") return makeDemoPagedSensor(PagedSensor::Variant::Analog);
  if (kind == "bootloader") return makeDemoBootloaderDevice();
  if (kind == "bus") return makeDemoBusLine();
  return nullptr;
}

bool pourIntoDemo(SimDevice& device, double litres) {
  // CNT a litre adds: about three hundred litres between the demo sensors' calibration points.
  constexpr double kAddressedCntPerLitre = 1000;  // empty 20000, full 400000
  constexpr double kPagedCntPerLitre = 150;       // digital 20000..60000, analog 1000..50000
  // A BootloaderDevice passes this cast too, since it derives from AddressedSensor; a BusLine
  // passes neither cast and gets false.
  if (auto* addressed = dynamic_cast<AddressedSensor*>(&device)) {
    if (litres != 0) addressed->pour(static_cast<int32_t>(std::lround(litres * kAddressedCntPerLitre)));
    return true;
  }
  if (auto* paged = dynamic_cast<PagedSensor*>(&device)) {
    // Rounded to the nearest count: 0.5 litres adds 75 here, and -2 litres takes off 300.
    if (litres != 0) paged->pour(static_cast<int32_t>(std::lround(litres * kPagedCntPerLitre)));
    return true;
  }
  return false;
}

// Repeats the names makeDemoDevice() compares with, so a new kind has to be added in both.
const char* demoKindsText() { return "addressed|digital|analog|bootloader|bus"; }

}  // namespace tavrin::sim
