// SPDX-License-Identifier: GPL-3.0-or-later
// The file behind --log: the console's lines appended whole through the program's file writer.
#pragma once

#include <QString>

namespace tavrin {

// Appends every later console line to `path`. Empty on success, otherwise why not.
QString openConsoleLogFile(const QString& path);

}  // namespace tavrin
