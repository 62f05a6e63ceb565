// SPDX-License-Identifier: GPL-3.0-or-later
// What the end-to-end tests share: the window wired to a link as the program wires them,
// and a port slot whose simulated device can vanish and come back under the same name.
#pragma once

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/main_window.h"
#include "app/theme.h"
#include "sim/pty_device.h"
#include "support/link_harness.h"

namespace tavrin::test {

// A port name that outlives its device: a symbolic link to the device's pseudo-terminal.
// The pty's own name dies with it; this one can point at the next device.
class PortSlot {
 public:
  PortSlot() : path_(dir_.filePath("ttyTAVRIN").toStdString()) {}
  ~PortSlot() { device_.reset(); }

  const std::string& path() const { return path_; }
  sim::PtyDevice* device() const { return device_.get(); }
  template <class T>
  T& as() const { return static_cast<T&>(*device_); }

  // Starts `d` and points the name at it; the previous device, if any, goes.
  bool put(std::unique_ptr<sim::PtyDevice> d) {
    device_.reset();
    ::unlink(path_.c_str());
    if (!d->start()) return false;
    if (::symlink(d->portName().c_str(), path_.c_str()) != 0) return false;
    device_ = std::move(d);
    return true;
  }
  // The port goes away: the line ends and the name no longer exists.
  void vanish() {
    if (device_) device_->hangUp();
    ::unlink(path_.c_str());
  }

 private:
  QTemporaryDir dir_;
  std::string path_;
  std::unique_ptr<sim::PtyDevice> device_;
};

// The window on a link that searches the given ports only.
struct WindowRig {
  explicit WindowRig(std::vector<std::string> ports, std::chrono::milliseconds readTimeout,
                     const std::function<void(LinkOptions&)>& adjust = {})
      : h(std::move(ports), readTimeout, adjust) {
    theme::set_app_style(*qApp);
    window = std::make_unique<MainWindow>(h.model, *h.link);
    window->show();
    banner = window->findChild<QLabel*>("textConnect");
    find = window->findChild<QPushButton*>("btnFindCom");
  }
  ~WindowRig() {
    // The program's own order: the window closes, then the link stops. Closing while a
    // restore sends its image asks first; the technician here says to stop it.
    window->confirmStopRestore = [] { return true; };
    window->close();
    h.link->shutdown();
  }

  QString bannerText() const { return banner->text(); }
  QString label(const char* name) const {
    auto* l = window->findChild<QLabel*>(name);
    return l ? l->text() : QString();
  }
  // Presses the find button and waits for the search to end; true when connected.
  bool pressFind(std::chrono::milliseconds timeout = std::chrono::milliseconds(20000)) {
    h.waitFor([&] { return !h.link->isBusy() && !h.link->isExclusiveBusy(); }, timeout);
    find->click();
    h.waitFor([&] { return h.link->isBusy(); }, std::chrono::milliseconds(2000));
    h.waitFor([&] { return !h.link->isBusy(); }, timeout);
    return h.link->isConnected();
  }

  LinkHarness h;
  std::unique_ptr<MainWindow> window;
  QLabel* banner = nullptr;
  QPushButton* find = nullptr;
};

}  // namespace tavrin::test
