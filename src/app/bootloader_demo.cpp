#include "app/bootloader_demo.h"

#ifdef TAVRIN_HAVE_SIM

#include <QTabWidget>
#include <QTimer>

#include "app/main_window.h"
#include "connection/link.h"
#include "sim/bootloader_device.h"
#include "ui/service_tab.h"

namespace tavrin {

namespace {
// How long the simulated technician takes to switch the sensor off and on again.
constexpr int kPowerCycleDelayMs = 1500;
}  // namespace

void prepareBootloaderDemo(MainWindow& window, Link& link, sim::BootloaderDevice& device) {
  window.notebook()->setCurrentWidget(window.serviceTab());
  // The port list holds the demo's port first, so the chooser picks it.
  link.LisCOM();
  link.consoleLine("Демо: датчик ждёт в загрузчике; введите сервисный пароль и нажмите «Восстановить ПО»");

  auto* pending = new QTimer(&window);
  pending->setSingleShot(true);
  pending->setInterval(kPowerCycleDelayMs);
  QObject::connect(pending, &QTimer::timeout, &window, [&link, &device] {
    if (device.mode() != sim::BootloaderDevice::Mode::Application) return;
    device.powerCycle();
    link.consoleLine("Демо: питание датчика выключено и включено");
  });
  QObject::connect(&link, &Link::bannerRequested, pending, [pending, &device](Banner state) {
    if (state == Banner::Reconnect && device.mode() == sim::BootloaderDevice::Mode::Application) pending->start();
  });
}

}  // namespace tavrin

#endif
