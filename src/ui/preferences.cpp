// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace tavrin::preferences {

namespace {
// Stores the window's small choices as keys under one group of the settings. Each call opens the
// store anew and lets it go at the end of the statement, so no state is held here. Folder choices
// go through folderKey, giving keys such as "remembered/folders/taring", and the shared prefix is
// what lets forgetAll drop them with one remove.
const QString kGroup = QStringLiteral("remembered");

// The same store the site's password settings are read from.
QSettings store() { return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Tavrin", "TavrinMonitor"); }

QString key(const char* name) { return kGroup + '/' + QLatin1String(name); }

QString folderKey(Folder kind) {
  switch (kind) {
    case Folder::Taring: return key("folders/taring");
    case Folder::Profile: return key("folders/profile");
    case Folder::Recording: return key("folders/recording");
    case Folder::GraphExport: return key("folders/graph");
    case Folder::Firmware: return key("folders/firmware");
    case Folder::Log: return key("folders/log");
  }
  return key("folders/other");
}

std::optional<QString> text(const char* name) {
  const QVariant v = store().value(key(name));
  // A key that was never written gives nullopt, while a stored empty string comes back as an empty
  // string, so callers can tell the two apart.
  if (!v.isValid()) return std::nullopt;
  return v.toString();
}
}  // namespace

QString lastFolder(Folder kind) {
  const QString folder = store().value(folderKey(kind)).toString();
  // A folder since removed (an unplugged stick) would open the dialog nowhere.
  if (!folder.isEmpty() && QDir(folder).exists()) return folder;
  // Never the working directory, which for a program started from the desktop is anywhere.
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}


void rememberFolderOf(Folder kind, const QString& chosenPath) {
  if (chosenPath.isEmpty()) return;
  // Keeps the directory part: "/data/tank/table.txt" is stored as "/data/tank".
  store().setValue(folderKey(kind), QFileInfo(chosenPath).absolutePath());
}

std::optional<QString> connectingSpeed() { return text("connectingSpeed"); }
void rememberConnectingSpeed(const QString& speed) { store().setValue(key("connectingSpeed"), speed); }

std::optional<QString> fixedPort() { return text("fixedPort"); }
void rememberFixedPort(const QString& port) { store().setValue(key("fixedPort"), port); }

// Nullopt both when nothing is stored and when the stored value does not convert to an integer.
// The range is not checked, so the caller must fit the index to its chooser.
std::optional<int> graphSpan() {
  bool ok = false;
  const int span = store().value(key("graphSpan")).toInt(&ok);
  return ok ? std::optional<int>(span) : std::nullopt;
}
void rememberGraphSpan(int span) { store().setValue(key("graphSpan"), span); }

QString rememberedText(const QString& name) { return store().value(kGroup + QStringLiteral("/texts/") + name).toString(); }
void rememberText(const QString& name, const QString& text) {
  store().setValue(kGroup + QStringLiteral("/texts/") + name, text);
}

// Removing a group's name also removes the keys below it, folders and form texts included.
void forgetAll() { store().remove(kGroup); }

}  // namespace tavrin::preferences
