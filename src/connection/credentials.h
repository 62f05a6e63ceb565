// SPDX-License-Identifier: GPL-3.0-or-later
// The two passwords the program sends or checks. Both are settings: a site may override
// them in the platform's settings store (organisation "Tavrin", application
// "TavrinMonitor", keys "devicePassword" and "servicePassword"). The program never writes
// them and never prints them.
#pragma once

#include <string>

#include "protocol/secret.h"

namespace tavrin {

// Sent to paged sensors before a page write (8 ASCII characters).
std::string devicePassword();
// Unlocks the firmware restore.
std::string servicePassword();

// An override in a settings file that others than its owner may change is no site's choice:
// such a file is not trusted, and the factory value is used instead. The console line that
// says so, naming the file, or empty when every override in use is trusted (or none is set).
std::string untrustedPasswordOverrideLine();

// A crash while a password is held must not write it to a core file: no core dumps, and
// (on Linux) a process that no core-taking tool of the same user may attach to.
void keepSecretsOutOfCoreDumps();

}  // namespace tavrin
