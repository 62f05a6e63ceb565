// SPDX-License-Identifier: GPL-3.0-or-later
// Standard output of tavrin-cli. Every result goes through here, so that a write that did
// not reach its file (a full disk, /dev/full, a pipe gone) is noticed: a script must never
// take an empty or cut file for a result.
#pragma once

#include <string>
#include <string_view>

namespace tavrin::cli {

// Writes `text` to standard output and flushes it. False when this or any earlier write
// failed: the first failure is kept, and nothing more is written after it.
bool writeOut(std::string_view text);

// True once a write to standard output has failed.
bool outputFailed();

// How the command ends, given the status its work ended with: standard output flushed a
// last time; when any write failed, one line on standard error saying why, and
// OutputFailed unless the work had already failed with a status of its own.
int finishOutput(int status);

// A failure on standard error: "tavrin-cli: " and why; gives `status`, the command's end.
int fail(int status, const std::string& why);
// A command given the wrong words: what was wrong, and where its help is; gives BadInput.
int usage(const std::string& command, const std::string& why);
// A notice on standard error that is no failure (--quiet keeps it: it says what happened).
void notice(const std::string& line);

}  // namespace tavrin::cli
