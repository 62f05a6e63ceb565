// SPDX-License-Identifier: GPL-3.0-or-later
// Built into every test executable: the program remembers choices between runs in the
// user's settings, so each test process (and every program it starts) gets a settings
// folder of its own, empty at the start and removed at the end. A developer's own choices
// then never reach a test, and no test leaves any behind.
#include <QDir>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <QSettings>

namespace {
// Windows keeps the settings in the registry, one store for the user: each test starts and
// ends with the program's key empty (the Windows tests share it one at a time).
void forgetProgramSettings() {
  QSettings(QSettings::NativeFormat, QSettings::UserScope, "Tavrin", "TavrinMonitor").clear();
}
struct OwnSettingsKey {
  OwnSettingsKey() { forgetProgramSettings(); }
  ~OwnSettingsKey() { forgetProgramSettings(); }
};
const OwnSettingsKey ownSettingsKey;
}  // namespace
#else
namespace {
struct OwnSettingsFolder {
  std::string path;
  OwnSettingsFolder() {
    char pattern[] = "/tmp/tavrin-test-config-XXXXXX";
    if (const char* made = ::mkdtemp(pattern)) {
      path = made;
      ::setenv("XDG_CONFIG_HOME", made, 1);
    }
  }
  ~OwnSettingsFolder() {
    if (!path.empty()) QDir(QString::fromStdString(path)).removeRecursively();
  }
};
const OwnSettingsFolder ownSettingsFolder;
}  // namespace
#endif
