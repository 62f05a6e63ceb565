// SPDX-License-Identifier: GPL-3.0-or-later
// What the process holds, read from /proc/self: resident memory, threads, open files.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

namespace tavrin::test {

struct ProcessFootprint {
  long rssKb = 0;
  int threads = 0;
  int openFiles = 0;
};

inline ProcessFootprint footprint() {
  ProcessFootprint p;
  QFile status("/proc/self/status");
  if (status.open(QIODevice::ReadOnly))
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("VmRSS:")) p.rssKb = line.mid(6).trimmed().split(' ').front().toLong();
  const auto entries = QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System;
  p.threads = static_cast<int>(QDir("/proc/self/task").entryList(entries).size());
  p.openFiles = static_cast<int>(QDir("/proc/self/fd").entryList(entries).size());
  return p;
}

}  // namespace tavrin::test
