// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts (context menus, standard dialogs, the save dialog) in Russian, to match
// the window; the program's own texts are Russian already.
#pragma once

class QCoreApplication;

namespace tavrin {

// Loads and installs Qt's Russian translations; false when the platform has none.
bool installQtTranslations(QCoreApplication& app);

}  // namespace tavrin
