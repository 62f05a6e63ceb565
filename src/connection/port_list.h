// SPDX-License-Identifier: GPL-3.0-or-later
// The service tab's port list (`LisCOM`), refreshed on the link thread.
#pragma once

#include "connection/job.h"

namespace tavrin {

// What the port chooser offers when the scan found nothing.
inline constexpr const char* kNoPort = "Non COM";

// Closes `ser` in every state (a running connection then drops at its next exchange),
// scans, and hands the list to the window; "Non COM" when nothing was found.
Job portListJob();

// The port chosen in the service tab's chooser becomes the only one discovery tries, and
// the window shows it.
void changeCom(FormAccess& form);

}  // namespace tavrin
