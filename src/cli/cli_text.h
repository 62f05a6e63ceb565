// SPDX-License-Identifier: GPL-3.0-or-later
// tavrin-cli's texts for people (help, errors, notices) are written in Russian and go
// through Qt's translation system; the English catalogue is embedded. What scripts parse
// (KEY=VALUE lines, JSON, CSV) and the link's console lines are not translated.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <initializer_list>
#include <string>
#include <string_view>

// TavrinCli::tr("...") is what lupdate collects. At global scope, so that lupdate names the
// context the same whether or not it finds this header.
struct TavrinCli {
  Q_DECLARE_TR_FUNCTIONS(TavrinCli)
};

namespace tavrin::cli {

// A translated text as printed (UTF-8), with %1, %2... replaced by `args` byte for byte: a
// port or file name need not be UTF-8.
std::string say(const QString& translated, std::initializer_list<std::string> args = {});
// A reason or a text that the layers below hold in Russian (a refused calibration pair, a
// port that will not open, a decoded reply's line), in the chosen language.
std::string reasonText(std::string_view russian);
std::string decodedLine(std::string_view russian);

}  // namespace tavrin::cli
