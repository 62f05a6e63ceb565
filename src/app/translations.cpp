// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QMenuBar>
#include <QStringList>
#include <QTabWidget>
#include <QTranslator>
#include <cstdio>

#include "app/banner.h"
#include "connection/link.h"

namespace tavrin {

// Installs the translators for the window's language and prints window texts to standard error.
// For Russian, the Qt part stands first in the && so that it is tried even when the program's own
// catalogue failed; the result is true only if both succeeded.
bool installTranslations(QCoreApplication& app, Language language) {
  const bool own = useLanguage(app, QStringLiteral("tavrin-monitor"), language);
  if (language == Language::Russian) return installQtTranslations(app) && own;
  return own;
}

bool installQtTranslations(QCoreApplication& app) {
  auto* qt = new QTranslator(&app);
  if (!qt->load(QLocale(QLocale::Russian, QLocale::Russia), "qtbase", "_",
                QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // The translator is a child of app and would otherwise stay until app is destroyed.
    delete qt;
    return false;
  }
  return QCoreApplication::installTranslator(qt);
}

void printWindowTitles(const QMainWindow& window, const QTabWidget& tabs) {
  QStringList menus;
  // Drops the mnemonic marker, so "&File" prints as "File"; text() returns a copy, so the menu
  // itself is unchanged.
  for (const QAction* a : window.menuBar()->actions()) menus << a->text().remove('&');
  QStringList names;
  for (int i = 0; i < tabs.count(); ++i) names << tabs.tabText(i);
  std::fprintf(stderr, "menus: %s\ntabs: %s\n", menus.join(" | ").toUtf8().constData(),
               names.join(" | ").toUtf8().constData());
  std::fflush(stderr);
}

void printBannersAsShown(const Link& link) {
  // The link is its own context object, so printing lasts as long as the link does. A banner for
  // which bannerState() gives nothing prints no line.
  QObject::connect(&link, &Link::bannerRequested, &link, [](Banner state) {
    if (const auto s = bannerState(state)) {
      std::fprintf(stderr, "banner: %s\n", s->text.toUtf8().constData());
      std::fflush(stderr);
    }
  });
}

}  // namespace tavrin
