// SPDX-License-Identifier: GPL-3.0-or-later
// Ports that live inside this process: a line whose far end is a simulated sensor served on
// a thread of the program itself, where the platform offers no pseudo-terminal to put it
// behind. Each has a name no real port carries ("SIM1", "SIM2", ...), registered while its
// line exists; the link and the port scan open such a name through here, any other through
// the platform's serial ports. Thread-safe: devices come and go on other threads.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "connection/serial_port.h"

namespace tavrin {

// Makes a closed port on the program's end of the line; `stop` as QtSerialPort takes it.
using InProcessPortMaker = std::function<std::unique_ptr<SerialPort>(const StopSignal& stop)>;

// Registers the maker under a new name and returns it. Names are never reused within a run,
// so a name left over from a line that has gone never reaches a newer one.
std::string registerInProcessPort(InProcessPortMaker maker);
// Forgets the name: opening it then fails as a port that is gone would. Ports already made
// keep their line, which tells them itself when it has gone.
void unregisterInProcessPort(const std::string& name);
bool isInProcessPort(const std::string& name);
// A new closed port with its name set; nullptr when the name is not registered.
std::unique_ptr<SerialPort> makeInProcessPort(const std::string& name, const StopSignal& stop = {});

}  // namespace tavrin
