#include "connection/credentials.h"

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

}  // namespace tavrin
