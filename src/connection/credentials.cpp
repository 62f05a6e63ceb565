#include "connection/credentials.h"

#include <QSettings>

namespace tavrin {

namespace {
// Factory value of both passwords, as the sensors leave the factory.
constexpr const char* kFactoryPassword = "61823547";

std::string setting(const char* key) {
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Tavrin", "TavrinMonitor");
  return settings.value(key, QString::fromLatin1(kFactoryPassword)).toString().toStdString();
}
}  // namespace

std::string devicePassword() { return setting("devicePassword"); }
std::string servicePassword() { return setting("servicePassword"); }

}  // namespace tavrin
