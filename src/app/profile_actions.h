// SPDX-License-Identifier: GPL-3.0-or-later
// "Сохранить настройки датчика…" and "Загрузить настройки…": the connected sensor's settings
// to a profile file, and a profile's settings into the settings tab (nothing is written to a
// sensor until the technician presses "Установить").
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace tavrin {

class FormAccess;
class Link;

class ProfileActions {
  Q_DECLARE_TR_FUNCTIONS(tavrin::ProfileActions)

 public:
  ProfileActions(Link& link, FormAccess& form, QWidget* window);

  // Ask for a file to save to or load from; an empty text when the technician cancels.
  std::function<QString(bool save)> askFile;
  // Tells the technician why something was refused.
  std::function<void(const QString& title, const QString& text)> tell;

  // Saves what the connected sensor last reported; false (with the reason told) otherwise.
  bool save();
  bool saveTo(const QString& path);
  // Fills the settings tab from a profile; false (with the reason told) when refused.
  bool load();
  bool loadFrom(const QString& path);

 private:
  // A loaded profile is in the tab but not on the sensor until "Установить" sets it; the
  // banner's tooltip says so until it is written or the tab is filled from the sensor again.
  void followLoadedProfile();

  Link& link_;
  FormAccess& form_;
  std::optional<QString> notWritten_;  // the profile loaded and not yet written
  QObject watch_;                      // ends the link's signals to this with it
};

}  // namespace tavrin
