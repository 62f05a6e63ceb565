// SPDX-License-Identifier: GPL-3.0-or-later
// The window's file dialogs: each opens in the folder last used for its kind of file (else
// the user's documents folder, never the working directory) and remembers the folder chosen;
// a save dialog adds its kind's suffix to a name typed without one, so that the open dialog,
// which filters on that suffix, finds the file again.
#pragma once

#include <QFileDialog>
#include <QString>

#include "ui/preferences.h"

namespace tavrin {

struct SaveFileRequest {
  QString title;
  preferences::Folder kind;
  QString fileName;  // suggested, with its suffix
  QString filter;    // "CSV (*.csv)"
  QString suffix;    // without the dot: "csv"
  QFileDialog::Options options = {};
};

// The path chosen, or empty when the technician cancelled.
QString askSaveFile(QWidget* parent, const SaveFileRequest& request);
QString askOpenFile(QWidget* parent, const QString& title, preferences::Folder kind, const QString& filter);

}  // namespace tavrin
