// SPDX-License-Identifier: GPL-3.0-or-later
// What tavrin-cli needs of the console it runs in, the same on Linux and Windows (UTF-8 out
// is logic/command_line.h's): whether a stream is a terminal, Ctrl+C (and a closed console window) as a clean stop, and
// a line read without echo.
#pragma once

#include <atomic>
#include <cstdio>
#include <optional>
#include <string>

namespace tavrin::cli {

// True when `f` is a terminal (a console window on Windows), not a file or a pipe.
bool isTerminal(std::FILE* f);

// Ctrl+C and SIGTERM (on Windows also Ctrl+Break and closing the console window) set
// `stop` instead of killing the process, so the exchange under way ends, the port closes
// and the terminal gets its echo back.
void stopOnInterrupt(std::atomic<bool>& stop);

// Reads one line from the terminal on standard input with echo off (the terminal's own
// settings back afterwards, whatever happens). Empty when standard input is no terminal
// (`noTerminal` set), when echo cannot be turned off, or when `stop` was set or input
// ended before the line did. The line is at most `limit` bytes, UTF-8, without its end.
struct HiddenLine {
  std::optional<std::string> line;
  bool noTerminal = false;
  bool echoStayedOn = false;
};
HiddenLine readLineWithoutEcho(const std::string& prompt, const std::atomic<bool>& stop, std::size_t limit);

}  // namespace tavrin::cli
