// SPDX-License-Identifier: GPL-3.0-or-later
// The console: one line per call on standard output, exactly as given. Lines go through two
// logging categories, "tavrin.frames" (frames sent and replies read) and
// "tavrin.diagnostics" (everything else), so a site can quiet either with Qt's logging
// rules; with a log file open each line is also appended there with a time stamp, since a
// window program on Windows has no console.
#pragma once

#include <QLoggingCategory>
#include <string>
#include <string_view>

namespace tavrin {

Q_DECLARE_LOGGING_CATEGORY(lcFrames)
Q_DECLARE_LOGGING_CATEGORY(lcDiagnostics)

// A line that shows a frame's bytes: hexadecimal text, maybe after a "name = " prefix.
bool isFrameLine(std::string_view line);

void printConsoleLine(const std::string& line);

// Appends every later console line to `path` as "yyyy-MM-dd HH:mm:ss.zzz line". False, with
// the reason, when the file cannot be opened.
bool openConsoleLog(const std::string& path, std::string* error);

}  // namespace tavrin
