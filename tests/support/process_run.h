// SPDX-License-Identifier: GPL-3.0-or-later
// A finished child process as the command-line tests read it: exit status and both outputs.
#pragma once

#include <QProcess>
#include <QString>

namespace tavrin::test {

struct Run {
  int exitCode = -1;  // -1: crashed or still running at the timeout (then killed)
  QString out, err;
};

inline Run finish(QProcess& p, int timeoutMs = 60000) {
  Run r;
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished();
    return r;
  }
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

}  // namespace tavrin::test
