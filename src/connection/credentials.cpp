// SPDX-License-Identifier: GPL-3.0-or-later
#include "connection/credentials.h"

#include <QtGlobal>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/stat.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

#include <QFileInfo>
#include <QSettings>
#include <optional>

#include "protocol/factory_password.h"

namespace tavrin {

namespace {
constexpr const char* kOrganisation = "Tavrin";
constexpr const char* kApplication = "TavrinMonitor";
constexpr const char* kPasswordKeys[] = {"devicePassword", "servicePassword"};

std::string factoryPassword() { return std::string(kFactoryPassword.data(), kFactoryPassword.size()); }

// The settings file that gives `key` its value, in the order QSettings falls back through
// them (the user's file for the program, then for the organisation, then the system's), when
// others than its owner may write it. Windows keeps settings in the registry, whose keys
// carry their own access rights: nothing to look at there.
std::optional<QString> untrustedFileGiving(const char* key) {
#ifdef Q_OS_UNIX
  const QString files[] = {
      QSettings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication).fileName(),
      QSettings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation).fileName(),
      QSettings(QSettings::NativeFormat, QSettings::SystemScope, kOrganisation, kApplication).fileName(),
      QSettings(QSettings::NativeFormat, QSettings::SystemScope, kOrganisation).fileName()};
  for (const QString& file : files) {
    if (!QFileInfo(file).isFile() || !QSettings(file, QSettings::IniFormat).contains(key)) continue;
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0) return file;
    const bool othersMayWrite = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    const bool ownedByUserOrRoot = st.st_uid == ::geteuid() || st.st_uid == 0;
    if (othersMayWrite || !ownedByUserOrRoot) return file;
    return std::nullopt;
  }
#else
  (void)key;
#endif
  return std::nullopt;
}

std::string setting(const char* key) {
  if (untrustedFileGiving(key)) return factoryPassword();
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication);
  if (!settings.contains(key)) return factoryPassword();
  QString value = settings.value(key).toString();
  std::string password = value.toStdString();
  // The program's own copy in UTF-16 goes at once (QSettings keeps the one it read).
  value.fill(QChar(0));
  return password;
}
}  // namespace

std::string devicePassword() { return setting("devicePassword"); }
std::string servicePassword() { return setting("servicePassword"); }

std::string untrustedPasswordOverrideLine() {
  for (const char* key : kPasswordKeys)
    if (const auto file = untrustedFileGiving(key))
      return "Пароли из файла настроек " + file->toStdString() +
             " не приняты: его могут изменить другие пользователи (закройте его командой chmod go-w); "
             "действуют заводские пароли";
  return {};
}

void keepSecretsOutOfCoreDumps() {
#ifdef Q_OS_UNIX
  const rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
#endif
#ifdef Q_OS_LINUX
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}

}  // namespace tavrin
