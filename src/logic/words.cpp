// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/words.h"

#include <QCoreApplication>
#include <string>

namespace tavrin {

namespace {

// Looks up Russian texts, passed as UTF-8, in Qt's installed translators at run time and hands
// back a QString to display. Both public functions go through one helper, which searches under a
// single context, so the lookup finds only entries filed under that name. The table of marked
// literals is never read by the code; it exists for the extraction tool. The context here has to
// stay identical to the one spelled out in each table entry, or the lookups miss and the Russian
// text comes back.
constexpr const char* kContext = "tavrin::Words";

// For the translation tools: every Russian text of the layers below that the window shows.
// The layers keep them where they belong (protocol/form_fields.h, protocol/addressed/remote.h,
// ...); a text missing here stays Russian on the window.
[[maybe_unused]] constexpr const char* kWords[] = {
    // Filter levels, data-generation modes and output types (combo boxes).
    QT_TRANSLATE_NOOP("tavrin::Words", "Максимальная"),
    QT_TRANSLATE_NOOP("tavrin::Words", "Средняя"),
    QT_TRANSLATE_NOOP("tavrin::Words", "Минимальная"),
    QT_TRANSLATE_NOOP("tavrin::Words", "Отключена"),
    QT_TRANSLATE_NOOP("tavrin::Words", "Нет"),
    QT_TRANSLATE_NOOP("tavrin::Words", "Бинарная"),
    QT_TRANSLATE_NOOP("tavrin::Words", "Символьная"),
    QT_TRANSLATE_NOOP("tavrin::Words", "Аналоговый"),
    QT_TRANSLATE_NOOP("tavrin::Words", "Частотный"),
    // Captions of the reading range.
    QT_TRANSLATE_NOOP("tavrin::Words", "Максимальное показание:"),
    QT_TRANSLATE_NOOP("tavrin::Words", "Минимальное показание:"),
    QT_TRANSLATE_NOOP("tavrin::Words", "Максимальное показание:\n(1000 - 4095)"),
    QT_TRANSLATE_NOOP("tavrin::Words", "Минимальное показание:\n(0 - 4094)"),
    QT_TRANSLATE_NOOP("tavrin::Words", "Максимальное показание:\n(5 - 20)"),
    QT_TRANSLATE_NOOP("tavrin::Words", "Минимальное показание:\n(0 - 15)"),
    QT_TRANSLATE_NOOP("tavrin::Words", "Максимальное показание:\n(100 - 2000)"),
    QT_TRANSLATE_NOOP("tavrin::Words", "Минимальное показание:\n(30 - 1900)"),
    // Remote configuration: the request types and the decoded reply.
    QT_TRANSLATE_NOOP("tavrin::Words", "Текущие настройки и сотояние"),
    QT_TRANSLATE_NOOP("tavrin::Words", "Установить полный"),
    QT_TRANSLATE_NOOP("tavrin::Words", "Установить пустой"),
    QT_TRANSLATE_NOOP("tavrin::Words", "Изменение настроек"),
    QT_TRANSLATE_NOOP("tavrin::Words", "Текущие настройки"),
    QT_TRANSLATE_NOOP("tavrin::Words", " Не найдено начало пакета! формат 3E"),
    QT_TRANSLATE_NOOP("tavrin::Words",
                      "Длина пакета должна быть 48 символов! пример:\n3E02F01D6419722000001F43000017580000530080000002"),
    QT_TRANSLATE_NOOP("tavrin::Words",
                      "Строка ответа содержит символы, которые не являются шестнадцатеричными цифрами!"),
    QT_TRANSLATE_NOOP("tavrin::Words", "Сетевой адрес"),
    QT_TRANSLATE_NOOP("tavrin::Words", "Диапазон 1 - 4095"),
    QT_TRANSLATE_NOOP("tavrin::Words", "Диапазон 1 - 1023"),
    QT_TRANSLATE_NOOP("tavrin::Words", "Не Частотный"),
    QT_TRANSLATE_NOOP("tavrin::Words", "Термокомпенсация включена"),
    QT_TRANSLATE_NOOP("tavrin::Words", "Термокомпенсация отключена"),
    QT_TRANSLATE_NOOP("tavrin::Words", "Фильтрация"),
    QT_TRANSLATE_NOOP("tavrin::Words", "Калибровка \"Полный\""),
    QT_TRANSLATE_NOOP("tavrin::Words", "Калибровка \"Пустой\""),
    QT_TRANSLATE_NOOP("tavrin::Words", "Режим авто геренрации запущен"),
    QT_TRANSLATE_NOOP("tavrin::Words", "Режим авто геренрации отключен"),
    QT_TRANSLATE_NOOP("tavrin::Words", "ошибка"),
};

// With no matching entry, translate() returns the source text itself, and shownLine relies on that
// to detect a miss.
QString translated(const std::string& russian) { return QCoreApplication::translate(kContext, russian.c_str()); }

}  // namespace

// The copy supplies the terminating NUL that translate() needs; a view cut from the middle of a
// line has none.
QString shown(std::string_view russian) { return translated(std::string(russian)); }

QString shownLine(std::string_view line) {
  const std::string whole(line);
  const QString t = translated(whole);
  // Getting the same text back counts as no translation, so an entry translated to itself also
  // goes on to the split.
  if (t != QString::fromStdString(whole)) return t;
  constexpr std::string_view kIs = " = ";
  // Only the first separator splits the line; a later one stays inside the right-hand side.
  const auto at = line.find(kIs);
  if (at == std::string_view::npos) return t;
  // Offsets are UTF-8 bytes: in "Фильтрация = Средняя" the separator is at 20, so the sides are
  // bytes 0 to 19 and 23 onward. A side without an entry, such as the 17 in "Сетевой адрес = 17",
  // passes through unchanged.
  return shown(line.substr(0, at)) + QStringLiteral(" = ") + shown(line.substr(at + kIs.size()));
}

}  // namespace tavrin
