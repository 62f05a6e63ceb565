// SPDX-License-Identifier: GPL-3.0-or-later
// Colours, fonts and the application style.
#pragma once

#include <QIcon>
#include <QString>

#include "ui/look.h"  // the colours and the action button

class QApplication;
class QWidget;

namespace tavrin::theme {

// The application theme: plain base style, Arial 12, the tab and combo-box settings.
void set_app_style(QApplication& app);
// The program's icon (the window's, and the desktop entry's).
QIcon programIcon();

}  // namespace tavrin::theme
