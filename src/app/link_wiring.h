// SPDX-License-Identifier: GPL-3.0-or-later
// The window's side of a running link: the tabs' hooks and the presenter of its results.
#pragma once

#include "connection/link.h"
#include "ui/link_hooks.h"

namespace tavrin {

// The hooks of a running link: tasks, console, level and kind from `link`.
LinkHooks linkHooks(Link& link);

// Makes `link` show the results of its polls and tasks on `form` and through its banner.
// Before link.start().
void presentOnForm(Link& link, FormAccess& form);
// "Установить": queues the settings write of the connected kind with what the form holds now.
void addInstallTask(Link& link, const FormAccess& form);

}  // namespace tavrin
