// SPDX-License-Identifier: GPL-3.0-or-later
// Built into every test executable: the program remembers choices between runs in the
// user's settings, so each test process (and every program it starts) gets a settings
// folder of its own, empty at the start and removed at the end. A developer's own choices
// then never reach a test, and no test leaves any behind.
#include <QDir>
#include <cstdlib>
#include <string>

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
