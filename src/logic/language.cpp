// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/language.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace tavrin {

// Turns a `--lang` value or a locale into a Language and loads the embedded catalogue that
// language needs, if it needs one.
std::optional<Language> languageNamed(const QString& name) {
  const QString n = name.trimmed().toLower();
  if (n == QLatin1String("ru")) return Language::Russian;
  if (n == QLatin1String("en")) return Language::English;
  return std::nullopt;
}

Language languageOfLocale(const QLocale& locale, Language otherwise) {
  switch (locale.language()) {
    case QLocale::Russian: return Language::Russian;
    case QLocale::English: return Language::English;
    default: return otherwise;
  }
}

bool useLanguage(QCoreApplication& app, const QString& catalogue, Language language) {
  if (language == Language::Russian) return true;
  // The application is the translator's parent and deletes it at the end, since
  // installTranslator() takes no ownership; one that failed to load is deleted at once.
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral(":/i18n/%1_en.qm").arg(catalogue))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace tavrin
