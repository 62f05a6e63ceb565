// SPDX-License-Identifier: GPL-3.0-or-later
// Built into every test executable, so that each test process (and every program it starts)
// has what it touches to itself:
// - a settings folder, empty at the start and removed at the end: the program remembers
//   choices between runs in the user's settings, and a developer's own choices must never
//   reach a test, nor a test leave any behind;
// - a data folder likewise: the taring tab keeps its recovery file there, and a technician's
//   unsaved table must never be offered to a test, nor a test's to the technician;
// - a folder for the links that name its simulated sensors, which go when their line does:
//   the kernel hands a closed pseudo-terminal's number to the next one made, so a name a
//   finished test's program still tries must lead nowhere, never to another test's sensor.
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
#include <sys/stat.h>

namespace {
// A new folder under /tmp named in `variable` for this process, removed with what is in it
// at the end. A test process that a test started (to be killed, say) shares its starter's
// folder and leaves it to the starter.
struct OwnFolder {
  std::string path;
  OwnFolder(const char* prefix, const char* variable, mode_t mode) {
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    if (const char* given = ::getenv(variable); given && std::string(given).rfind(pattern.substr(0, pattern.size() - 6), 0) == 0)
      return;
    if (const char* made = ::mkdtemp(pattern.data())) {
      path = made;
      ::chmod(made, mode);
      ::setenv(variable, made, 1);
    }
  }
  ~OwnFolder() {
    if (!path.empty()) QDir(QString::fromStdString(path)).removeRecursively();
  }
};
const OwnFolder ownSettings("tavrin-test-config", "XDG_CONFIG_HOME", 0700);
const OwnFolder ownData("tavrin-test-data", "XDG_DATA_HOME", 0700);
// Another user a test acts as must reach the devices behind the links.
const OwnFolder ownPortNames("tavrin-test-ports", "TAVRIN_SIM_LINK_DIR", 0755);
}  // namespace
#endif
