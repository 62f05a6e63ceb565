// SPDX-License-Identifier: GPL-3.0-or-later
// What the window remembers between runs: the connecting speed, a port fixed with the
// service tab's chooser, the graph's span and the last folder of each kind of file dialog.
// Each is written only when the technician changes it, and lives in a group of its own in
// the program's settings, so forgetting them leaves a site's own settings (the passwords a
// site may set there) alone. The passwords are never written.
#pragma once

#include <QString>
#include <optional>

namespace tavrin::preferences {

enum class Folder { Taring, Profile, Recording, GraphExport, Firmware, Log };

// The folder the last file of this kind was chosen in, while it exists; else the user's
// documents folder (the home folder where there is none).
QString lastFolder(Folder kind);
void rememberFolderOf(Folder kind, const QString& chosenPath);

// One of the connecting speeds, as the speed menu names it.
std::optional<QString> connectingSpeed();
void rememberConnectingSpeed(const QString& speed);

// The port the service tab's chooser fixed; empty when the technician chose none.
std::optional<QString> fixedPort();
void rememberFixedPort(const QString& port);

// The graph's span, as its chooser's index.
std::optional<int> graphSpan();
void rememberGraphSpan(int span);

// A text the technician typed into a form the program offers again (the certificate's
// fields), by the field's name; empty when none is remembered.
QString rememberedText(const QString& name);
void rememberText(const QString& name, const QString& text);

// Forgets everything above (--reset-settings).
void forgetAll();

}  // namespace tavrin::preferences
