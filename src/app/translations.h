// SPDX-License-Identifier: GPL-3.0-or-later
// The language of the window: the program's own texts (Russian in the source, English from
// the embedded catalogue) and Qt's own texts (context menus, standard dialogs, the save
// dialog) to match.
#pragma once

#include "logic/language.h"

class QCoreApplication;
class QMainWindow;
class QTabWidget;

namespace tavrin {

class Link;

// Makes `language` the window's: the program's catalogue and, for Russian, Qt's Russian
// translations (English is Qt's own language). False when something was missing.
bool installTranslations(QCoreApplication& app, Language language);

// Loads and installs Qt's Russian translations; false when the platform has none.
bool installQtTranslations(QCoreApplication& app);

// Prints the menu titles and tab names as the window shows them, one line each to standard
// error ("menus: ...", "tabs: ..."): the language is checked from outside the program with it.
void printWindowTitles(const QMainWindow& window, const QTabWidget& tabs);

// Prints each banner text as the window shows it ("banner: ..." on standard error), for
// checks from outside the program where no test can look inside it (the Windows build
// under Wine).
void printBannersAsShown(const Link& link);

}  // namespace tavrin
