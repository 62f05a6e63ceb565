// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/file_dialog.h"

namespace tavrin {

namespace {
// Blocks until the dialog closes. Cancelling returns an empty path and leaves the remembered
// folder alone, so only an accepted choice moves where the next dialog of this kind opens.
QString chosen(QFileDialog& dialog, preferences::Folder kind) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  const QString path = dialog.selectedFiles().front();
  preferences::rememberFolderOf(kind, path);
  return path;
}
}  // namespace

QString askSaveFile(QWidget* parent, const SaveFileRequest& request) {
  QFileDialog dialog(parent, request.title, preferences::lastFolder(request.kind), request.filter);
  // QFileDialog wants its options set before its other properties.
  dialog.setOptions(request.options);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // AnyFile lets the user type a name that does not exist yet.
  dialog.setFileMode(QFileDialog::AnyFile);
  // The static getSaveFileName() adds no suffix on Linux: "prof1" would stay "prof1".
  dialog.setDefaultSuffix(request.suffix);
  dialog.selectFile(request.fileName);
  return chosen(dialog, request.kind);
}

QString askOpenFile(QWidget* parent, const QString& title, preferences::Folder kind, const QString& filter) {
  QFileDialog dialog(parent, title, preferences::lastFolder(kind), filter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return chosen(dialog, kind);
}

}  // namespace tavrin
