// SPDX-License-Identifier: GPL-3.0-or-later
// The shown words for the texts that the layers below the window hold in Russian: combo box
// items, range captions, the remote reply's lines (the window's and tavrin-cli's). The form,
// the drivers and the files keep the Russian value; only what is shown follows the chosen
// language.
#pragma once

#include <QString>
#include <string_view>

namespace tavrin {

// The text to show for a Russian text of the layers below; the text itself when it has no
// translation (numbers, port names, Russian as the chosen language).
QString shown(std::string_view russian);
// The same for a line "name = value": the whole line when it has a translation, otherwise
// each side of the " = " on its own ("Фильтрация = Средняя", "Сетевой адрес = 17").
QString shownLine(std::string_view line);

}  // namespace tavrin
