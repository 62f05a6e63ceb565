// SPDX-License-Identifier: GPL-3.0-or-later
// Which program a restore from the window writes: the file given on the command line (or the
// demo's test pattern), else the image the build carries for real sensors, else a file the
// technician chooses when pressing "Восстановить ПО". A file that is no program is refused
// with a message box, and nothing is sent.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <functional>
#include <optional>

#include "protocol/codec.h"

class QWidget;

namespace tavrin {

class Link;

class RestoreProgram {
  Q_DECLARE_TR_FUNCTIONS(tavrin::RestoreProgram)

 public:
  RestoreProgram(QWidget* parent, Link& link);

  // The program every restore of this run writes, with where it came from for the console.
  // With `onlyFor`, it goes to that port alone (the demo's pattern to the demo's simulated
  // sensor); a restore on any other port takes the program as if none were given.
  void give(Bytes program, const std::string& from, std::string onlyFor = {});
  bool given() const { return given_.has_value(); }
  // Asked by the restore on `port` once its request has passed its checks.
  std::optional<Bytes> choose(const std::string& port);

  // How the file is asked for and a refusal shown; the window's dialogs unless a test
  // answers instead. An empty name means the technician cancelled.
  std::function<QString()> askFile;
  std::function<void(const QString& why)> refuse;

 private:
  Link& link_;
  std::optional<Bytes> given_;
  std::string onlyFor_;
};

}  // namespace tavrin
