// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/console_log_file.h"

#include <memory>

#include "connection/console_log.h"
#include "logic/file_writer.h"

namespace tavrin {

// Opens the log and hands the console a callback that shares ownership of the appender; if opening
// fails, no callback is installed.
QString openConsoleLogFile(const QString& path) {
  auto log = std::make_shared<LineAppender>();
  if (QString why = log->open(path); !why.isEmpty()) return why;
  setConsoleLog(path, [log](const QByteArray& line) { return log->append(line); });
  return {};
}

}  // namespace tavrin
