// SPDX-License-Identifier: GPL-3.0-or-later
// Built into every test executable: the simulated sensors of a test process (and of the
// programs it starts) are named by links in a folder of its own, which go when their line
// does. A name a finished test's program still tries then leads nowhere, never to the
// pseudo-terminal another test made since under the same number.
#include <QDir>
#include <cstdlib>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#ifndef _WIN32
namespace {
struct OwnPortNames {
  std::string path;
  OwnPortNames() {
    char pattern[] = "/tmp/tavrin-test-ports-XXXXXX";
    if (const char* made = ::mkdtemp(pattern)) {
      path = made;
      // Another user a test acts as must reach the devices behind the links.
      ::chmod(made, 0755);
      ::setenv("TAVRIN_SIM_LINK_DIR", made, 1);
    }
  }
  ~OwnPortNames() {
    if (!path.empty()) QDir(QString::fromStdString(path)).removeRecursively();
  }
};
const OwnPortNames ownPortNames;
}  // namespace
#endif
