// SPDX-License-Identifier: GPL-3.0-or-later
// The floor the program's start-up is held against: a bare Qt Widgets program showing one
// label in a window of the program's size, with nothing of the program linked in. Every
// window with text pays for Qt, the platform plugin and the fonts; what the program costs
// beyond that is its own. Reports its first frame as the program does.
#include <QApplication>
#include <QLabel>

#include "app/first_frame.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel label(QStringLiteral("Подключен"));
  label.setAlignment(Qt::AlignCenter);
  label.resize(550, 590);
  tavrin::reportFirstFrameIfAsked(label);
  label.show();
  return app.exec();
}
