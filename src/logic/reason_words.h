// SPDX-License-Identifier: GPL-3.0-or-later
// The reasons in the language the technician reads. The link layer makes its reasons (a port
// that will not open, a lost connection, a refused write) in Russian and the console keeps
// them so; the window's log and tooltip and tavrin-cli's messages show them through this.
#pragma once

#include <QString>

namespace tavrin {

// `reason` in the chosen language, line by line; a line, or a part of one, with no
// translation stays as it is (port names, numbers, the system's own error texts).
QString reasonShown(const QString& reason);

}  // namespace tavrin
