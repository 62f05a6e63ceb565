// SPDX-License-Identifier: GPL-3.0-or-later
#include "connection/credentials.h"

#include <QtGlobal>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

#include <QSettings>

#include "protocol/factory_password.h"

namespace tavrin {

namespace {
std::string setting(const char* key) {
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Tavrin", "TavrinMonitor");
  return settings.value(key, QString::fromLatin1(kFactoryPassword.data(), static_cast<qsizetype>(kFactoryPassword.size()))).toString().toStdString();
}
}  // namespace

std::string devicePassword() { return setting("devicePassword"); }
std::string servicePassword() { return setting("servicePassword"); }

void forgetSecret(std::string& secret) {
  volatile char* p = secret.data();
  for (std::size_t i = 0; i < secret.size(); ++i) p[i] = '\0';
  secret.clear();
}

void keepSecretsOutOfCoreDumps() {
#ifdef Q_OS_UNIX
  const rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
#endif
}

}  // namespace tavrin
