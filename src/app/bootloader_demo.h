// SPDX-License-Identifier: GPL-3.0-or-later
// The bootloader demo: a newcomer watches a restore without hardware. The simulated sensor
// waits in its bootloader; the restore writes the project's test pattern into it; its port
// is chosen on the service tab, which is shown; and when
// a restore's sync bytes reach a sensor that runs its program, the demo power-cycles it, as
// the technician would when asked to, so the sync finds the bootloader again.
#pragma once

namespace tavrin {

class Link;
class MainWindow;

namespace sim {
class BootloaderDevice;
}

void prepareBootloaderDemo(MainWindow& window, Link& link, sim::BootloaderDevice& device);

}  // namespace tavrin
