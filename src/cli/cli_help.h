// SPDX-License-Identifier: GPL-3.0-or-later
// tavrin-cli's help: the whole of it, one command's, and the line that points to it after a
// command line that could not be understood.
#pragma once

#include <string>

namespace tavrin::cli {

std::string cliHelpText();
// The help of one command: how it is called, what it does, the options it takes.
std::string commandHelpText(const std::string& command);
// "try 'tavrin-cli --help'", or the command's own help when `command` names one.
std::string tryHelpLine(const std::string& command);

}  // namespace tavrin::cli
