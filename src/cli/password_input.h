// SPDX-License-Identifier: GPL-3.0-or-later
// The service password for tavrin-cli restore: typed on the terminal without echo, or the
// first line of a file for automation. Never taken from the command line; never printed,
// not even in an error.
#pragma once

#include <atomic>
#include <optional>
#include <string>

namespace tavrin::cli {

// The first line of `path` (without its line end). Empty optional with `why` set when the
// file cannot be read or is too large to be a password file.
std::optional<std::string> passwordFromFile(const std::string& path, std::string* why);

// Prompts on standard error and reads one line from standard input with echo off; the
// terminal's settings are given back whatever happens. Empty optional with `why` set when
// standard input is not a terminal, or when `interrupted` was set while waiting.
std::optional<std::string> passwordFromTerminal(const std::atomic<bool>& interrupted, std::string* why);


}  // namespace tavrin::cli
