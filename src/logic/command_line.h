// SPDX-License-Identifier: GPL-3.0-or-later
// The command line and the console of both programs: the arguments as the user typed them,
// for option parsers that run before (or without) a Qt application object, and UTF-8 out.
#pragma once

#include <QStringList>

namespace tavrin {

// Windows hands main() its arguments in the ANSI code page, which cannot spell what that
// page lacks (Cyrillic values on an English Windows, "ё" on a Russian one): there they are
// read again from the wide command line. Elsewhere argv in the locale's encoding.
QStringList commandLineArguments(int argc, char** argv);

// The programs write UTF-8: a Windows console is switched to it for the run and given its
// own code page back at exit; elsewhere the terminal takes UTF-8 as it is.
void useUtf8Console();

// A window program on Windows starts without a console: this connects standard output and
// error to the console it was started from (unless they were redirected already), so that
// --help, --version and the start-up errors are seen there. Does nothing elsewhere.
void attachToCallersConsole();

}  // namespace tavrin
