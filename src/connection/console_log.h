// SPDX-License-Identifier: GPL-3.0-or-later
// The console: one line per call on standard output, exactly as given. Lines go through two
// logging categories, "tavrin.frames" (frames sent and replies read) and
// "tavrin.diagnostics" (everything else), so a site can quiet either with Qt's logging
// rules; with a log file open each line is also appended there with a time stamp, since a
// window program on Windows has no console.
#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <functional>
#include <string>
#include <string_view>

namespace tavrin {

Q_DECLARE_LOGGING_CATEGORY(lcFrames)
Q_DECLARE_LOGGING_CATEGORY(lcDiagnostics)

// A line that shows a frame's bytes: hexadecimal text, maybe after a "name = " prefix.
bool isFrameLine(std::string_view line);

void printConsoleLine(const std::string& line);

// Takes one whole log line; empty when it is in the file, otherwise why not (the log then
// ends). The program's file writer stands behind it, above this layer.
using ConsoleLogAppend = std::function<QString(const QByteArray& line)>;

// Appends every later console line through `append` as "yyyy-MM-dd HH:mm:ss.zzz line";
// `name` is the file's name for the console line that says the log has ended.
void setConsoleLog(const QString& name, ConsoleLogAppend append);

}  // namespace tavrin
