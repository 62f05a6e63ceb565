// SPDX-License-Identifier: GPL-3.0-or-later
// The process's own CPU time, and the event loop run for a while as the program runs it,
// for the benchmarks that hold a CPU share against its goal.
#pragma once

#include <sys/resource.h>

#include <QEventLoop>
#include <QTimer>

namespace tavrin::bench {

inline double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The event loop as the program runs it, without a polling loop of the bench's own.
inline void runFor(qint64 ms) {
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(ms), &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace tavrin::bench
