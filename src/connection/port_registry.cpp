// SPDX-License-Identifier: GPL-3.0-or-later
#include "connection/port_registry.h"

#include <map>
#include <mutex>

namespace tavrin {

namespace {
// Not a name any platform gives a serial port: COMn on Windows, device paths elsewhere.
constexpr const char* kNamePrefix = "SIM";

struct Registry {
  std::mutex mutex;
  std::map<std::string, InProcessPortMaker> makers;
  unsigned last = 0;
};

Registry& registry() {
  static Registry r;
  return r;
}
}  // namespace

std::string registerInProcessPort(InProcessPortMaker maker) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  std::string name = kNamePrefix + std::to_string(++r.last);
  r.makers.emplace(name, std::move(maker));
  return name;
}

void unregisterInProcessPort(const std::string& name) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.makers.erase(name);
}

bool isInProcessPort(const std::string& name) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  return r.makers.count(name) > 0;
}

std::unique_ptr<SerialPort> makeInProcessPort(const std::string& name, const StopSignal& stop) {
  InProcessPortMaker maker;
  {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.makers.find(name);
    if (it == r.makers.end()) return nullptr;
    maker = it->second;
  }
  // Outside the lock: a maker may take the line's own lock.
  std::unique_ptr<SerialPort> port = maker(stop);
  if (port) port->setPortName(name);
  return port;
}

}  // namespace tavrin
