// SPDX-License-Identifier: GPL-3.0-or-later
// The language of the window and of tavrin-cli. Every text is written in Russian in the
// source; an English catalogue is embedded in each program as ":/i18n/<catalogue>_en.qm".
#pragma once

#include <QString>
#include <optional>

class QCoreApplication;
class QLocale;

namespace tavrin {

enum class Language { Russian, English };

// The value of `--lang`: "ru" or "en" (any case); nothing for anything else.
std::optional<Language> languageNamed(const QString& name);

// The language a locale asks for: Russian for ru_*, English for en_*, and `otherwise` for
// a locale this program has no translation for (C, POSIX, de_DE...).
Language languageOfLocale(const QLocale& locale, Language otherwise);

// Makes `language` the language of the program's texts: for English, installs the
// catalogue ":/i18n/<catalogue>_en.qm"; Russian, the language of the source, needs none.
// False when the catalogue is missing (the texts then stay Russian).
bool useLanguage(QCoreApplication& app, const QString& catalogue, Language language);

}  // namespace tavrin
