#include "sim/devices.h"

#include "sim/scripted_device.h"

namespace tavrin::sim {

std::unique_ptr<PtyDevice> makeDemoDevice(const std::string& kind) {
  (void)kind;
  return nullptr;
}

const char* demoKindsText() { return "addressed|digital|analog"; }

}  // namespace tavrin::sim
