// SPDX-License-Identifier: GPL-3.0-or-later
// The program's main window over a link that never starts: no port is ever touched.
#pragma once

#include <QString>
#include <QWidget>

#include "app/main_window.h"
#include "connection/link.h"
#include "ui/form_model.h"

namespace tavrin::test {

struct IdleWindow {
  FormModel model;
  Link link{model, [] {
              LinkOptions o;
              o.scan.system = false;
              return o;
            }()};
  MainWindow window{model, link};

  template <typename W = QWidget>
  W* child(const QString& name) {
    auto* w = window.findChild<W*>(name);
    if (!w) qFatal("no widget %s", qPrintable(name));
    return w;
  }
};

}  // namespace tavrin::test
