// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/bootloader_demo.h"

#include <QTabWidget>
#include <QTimer>
#include <atomic>
#include <memory>

#include "app/main_window.h"
#include "connection/link.h"
#include "firmware/test_program.h"
#include "sim/bootloader_device.h"
#include "ui/service_tab.h"

namespace tavrin {

namespace {
// How long the simulated technician takes to switch the sensor off and on again.
constexpr int kPowerCycleDelayMs = 1500;
// How often the demo looks whether a restore is knocking at the running sensor.
constexpr int kListenIntervalMs = 100;
}  // namespace

void prepareBootloaderDemo(MainWindow& window, Link& link, sim::BootloaderDevice& device) {
  // The simulated sensor takes the project's test pattern, and only it: a restore on another
  // port (one named with --port) asks for the program as usual. A file given on the command
  // line still wins.
  if (!window.restoreProgram().given()) {
    const auto pattern = firmware::testProgramBytes();
    window.restoreProgram().give(Bytes(pattern.begin(), pattern.end()), "тестовый образ проекта (демо)",
                                 device.portName());
  }
  window.notebook()->setCurrentWidget(window.serviceTab());
  // The port list holds the demo's port first, so the chooser picks it.
  link.LisCOM();
  link.consoleLine("Демо: датчик ждёт в загрузчике; введите сервисный пароль и нажмите «Восстановить ПО»");

  // Triggered by the sync bytes on the line, not by the banner: the window may show the
  // banner long after the sensor's state has moved on (a restore that has already ended).
  // The device's serving thread only raises a flag, which the window looks at; nothing of
  // the window's is reached from that thread, and the two may end in either order.
  auto heard = std::make_shared<std::atomic<bool>>(false);
  device.setOnSyncWhileRunning([heard] { heard->store(true); });

  auto* pending = new QTimer(&window);
  pending->setSingleShot(true);
  pending->setInterval(kPowerCycleDelayMs);
  QObject::connect(pending, &QTimer::timeout, &window, [&link, &device] {
    if (device.mode() != sim::BootloaderDevice::Mode::Application) return;
    device.powerCycle();
    link.consoleLine("Демо: питание датчика выключено и включено");
  });
  auto* listening = new QTimer(&window);
  listening->setInterval(kListenIntervalMs);
  QObject::connect(listening, &QTimer::timeout, &window, [heard, pending] {
    if (heard->exchange(false) && !pending->isActive()) pending->start();
  });
  listening->start();
}

}  // namespace tavrin
