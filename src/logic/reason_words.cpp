// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/reason_words.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <vector>

namespace tavrin {

namespace {

// Puts finished Russian reasons into the program's language by matching them back to the templates
// they were made from. reasonShown takes a text line by line; lineShown finds the template a line
// fits, looks up its translation and fills the places with the captured parts, each of which goes
// through lineShown first. A line that fits no template comes back unchanged. The table is
// searched from the top, so a broad template must stand below a narrower one whose lines it would
// also match. This context must equal the one in the QT_TRANSLATE_NOOP entries, or the lookup
// finds nothing.
constexpr const char* kContext = "tavrin::ReasonWords";

// Each reason as the link layer writes it, %1, %2... standing for what it fills in (a port, a
// number, or a part that is itself one of these texts, which is translated in turn). The
// translation names the same places. A text matches only as a whole; the first match wins.
constexpr const char* kReasons[] = {
    // A port that will not open.
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Не удалось открыть порт %1: %2"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Порт %1 не открывается: %2"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "такого порта нет (адаптер отключён или имя неверно)"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords",
                      "нет прав доступа: порт открывает только %1; доступ даёт правило udev, отдающее порт группе "
                      "dialout (GROUP=\"dialout\", MODE=\"0660\"), и членство в ней (sudo usermod -aG dialout $USER, "
                      "затем войдите в систему заново)"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "администратор (root)"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "пользователь %1"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords",
                      "нет прав доступа: порт открывают члены группы %1; добавьте пользователя в эту группу (sudo "
                      "usermod -aG %2 $USER) и войдите в систему заново"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "порт занят другой программой; закройте её и повторите поиск"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "порт уже открыт"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Порт %1 недоступен"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Нет доступных COM портов, проверьте подключние."),
    // A search that found nothing, one line per port.
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Датчик не найден. Порты:"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "  %1: открыт, не ответил"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "  %1: открыт, не ответил на %2 бод"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords",
                      "Возможно, на линии несколько датчиков: найдите их поиском датчиков на шине (Настройка → "
                      "Поиск датчиков на шине…)"),
    // A connection lost or ended, and why.
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Связь с датчиком потеряна: %1"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Связь с датчиком завершена: %1"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "порт пропал или линия оборвалась"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "датчик не отвечает"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "ответ датчика оборван (%1 байт из %2)"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "ответы датчика повреждены (неверная контрольная сумма)"),
    // How an exchange or a write ended, in short.
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "выполнено"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "датчик не принял"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "датчик не подтвердил"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "ответ датчика повреждён"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "порт недоступен"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "прервано"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "недопустимое значение, ничего не отправлено"),
    // Work the port is held off from.
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "%1: отказано, порт занят (%2)"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "%1: отказано, идёт поиск устройства"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "%1: нет порта для поиска"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "поиск датчиков на шине"),
    // Writes refused or not confirmed.
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Неизвестный уровень фильтрации: %1, параметры не отправлены"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "НЕ верный Ответ! на установку параметра"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords",
                      "Адрес %1 уже занят другим датчиком на линии: параметры не отправлены, адрес не изменён"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "%1 не целое число: \"%2\", команда не отправлена"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "%1 меньше 0: %2, команда не отправлена"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Значение полного"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Значение пустого"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "%1 больше 4294967295: %2, команда не отправлена"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Калибровка не подтверждена датчиком: нет ответа"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Нет ответа на пароль: ничего не записано"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Ответ на пароль повреждён: ничего не записано"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Пароль не принят датчиком: страница 1 не записана"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Нет ответа на пароль: страница 1 не записана"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Ответ на пароль повреждён: страница 1 не записана"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Страница %1 прочитана не полностью (%2 байт из %3): %4"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Страница %1 пришла с неверной контрольной суммой: %2"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "страница %1 не записана"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Запись страницы 3 не подтверждена датчиком: ответ %1"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Значение \"%1\" %2: калибровка не записана"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "не целое число"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "меньше 0"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "больше %1"),
    // Calibration checks.
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Пустой больше Полного!"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "превышение допустимого значения!"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Длина меньше 15см не допустима"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Длина больше 100см не рассчитывается"),
    // Firmware restore.
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Ошибка при прошивке!"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Ошибка при прошивке! %1"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "ПО восстановлено: датчик на порту %1 отвечает, версия ПО %2"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "ПО восстановлено: датчик на порту %1 отвечает"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Восстановление ПО: файл не выбран, ничего не отправлено"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "не выбран компорт"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "%1; ничего не отправлено"),
    // A profile loaded into the settings tab.
    QT_TRANSLATE_NOOP("tavrin::ReasonWords",
                      "Настройки загружены из %1 и ещё не записаны в датчик: запишите их кнопкой «Установить»"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Настройки из %1 записаны в датчик"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Настройки из %1 не записаны: вкладка заполнена настройками датчика"),
    // Taring.
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Тарирование: строка ждёт стабилизации показаний"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Тарирование: показания стабилизировались, строка записана"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Строка не помещается в таблицу"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords",
                      "Таблицу тарирования не удалось отложить (%1): новая таблица в файл восстановления не пишется"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Файл восстановления таблицы тарирования не записан: %1"),
    // Files the window writes.
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Настройки не сохранены: %1"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Запись показаний не начата: %1"),
    QT_TRANSLATE_NOOP("tavrin::ReasonWords", "Запись показаний остановлена: %1"),
};

// One entry of kReasons made ready for matching. Capture 0 is the whole line, so places[i] belongs
// to capture i + 1.
struct Pattern {
  // Points at the literal in kReasons; the same text is the key for the translation, so it must
  // stay exactly as the table has it.
  const char* russian;
  QRegularExpression match;  // the Russian text with a capture for each %n, in the order they stand
  std::vector<int> places;   // the n of each capture
};

// Makes one Pattern per entry, in table order, since lineShown takes the first that matches. A
// template is cut at its places: the text between them is matched literally and each place becomes
// a capture. "Порт %1 не открывается: %2" becomes the literal "Порт ", a capture, the literal " не
// открывается: " and a capture, with places {1, 2}.
std::vector<Pattern> makePatterns() {
  // Just one digit is read after the percent sign, so a template can have places %0 to %9, and
  // "%12" would be place 1 followed by a plain 2. The ten parts in lineShown rest on this.
  static const QRegularExpression place(QStringLiteral("%(\\d)"));
  std::vector<Pattern> patterns;
  for (const char* russian : kReasons) {
    const QString text = QString::fromUtf8(russian);
    QString expression = QStringLiteral("^");
    std::vector<int> places;
    // Where the text not yet copied into the expression begins: the end of the previous place.
    qsizetype from = 0;
    for (auto it = place.globalMatch(text); it.hasNext();) {
      const auto m = it.next();
      // Without escaping, the brackets in "ответ датчика оборван (%1 байт из %2)" would form a
      // group of their own and shift the capture numbers. The capture is lazy and takes the
      // shortest text that lets the rest match: in "Не удалось открыть порт COM3: a: b" the first
      // part is "COM3" and the second "a: b". It needs at least one character, so a line whose
      // part came out empty does not match.
      expression += QRegularExpression::escape(text.mid(from, m.capturedStart() - from)) + QStringLiteral("(.+?)");
      places.push_back(m.captured(1).toInt());
      from = m.capturedEnd();
    }
    // Adds the text after the last place, or the whole template when it has none. Without the
    // closing anchor "Ошибка при прошивке!" would also take the lines of the entry after it, which
    // add a cause, and the cause would be lost.
    expression += QRegularExpression::escape(text.mid(from)) + QLatin1Char('$');
    patterns.push_back({russian, QRegularExpression(expression), std::move(places)});
  }
  return patterns;
}

// Translates one line, calling itself for the parts filled in. "Связь с датчиком потеряна: датчик
// не отвечает" matches the template with %1 at depth 0; the part "датчик не отвечает" is then
// looked up at depth 1, matches an entry of its own, and its translation goes into the outer one.
// A part that is no reason, such as a port's name, comes back as it is.
QString lineShown(const QString& line, int depth = 0) {
  // Compiled at the first call and shared by later and nested ones. The patterns come from the
  // Russian texts alone, so they do not depend on the language chosen.
  static const std::vector<Pattern> patterns = makePatterns();
  // A part filled in is itself at most a reason inside a reason; deeper is no text of ours.
  if (depth > 3 || line.isEmpty()) return line;
  for (const Pattern& p : patterns) {
    const auto m = p.match.match(line);
    if (!m.hasMatch()) continue;
    // Looked up at each call and not kept in Pattern, so the translator installed at that moment
    // counts. When there is no translation, translate() returns the source text, which the test
    // below relies on.
    const QString translation = QCoreApplication::translate(kContext, p.russian);
    // Untranslated (Russian chosen): the line as it came, not rebuilt from its parts.
    if (translation == QString::fromUtf8(p.russian)) return line;
    // Indexed by the digit of a place, 0 to 9. A place that only the translation names finds an
    // empty part here and shows nothing.
    std::vector<QString> parts(10);
    // Captures are numbered in the order the Russian text has its places, and parts are stored by
    // the place's own digit. A translation may therefore put %2 before %1 and still get the right
    // part in each.
    for (std::size_t i = 0; i < p.places.size(); ++i)
      parts[static_cast<std::size_t>(p.places[i])] = lineShown(m.captured(static_cast<int>(i) + 1), depth + 1);
    // One pass, so that a part holding "%2" (a port's name) is never filled in again.
    QString shown;
    for (qsizetype i = 0; i < translation.size(); ++i) {
      const QChar c = translation[i];
      // The length is tested before the next character is read, so a percent sign at the very end,
      // or one with no digit after it, is copied as plain text.
      if (c == QLatin1Char('%') && i + 1 < translation.size() && translation[i + 1].isDigit()) {
        // The increment steps onto the digit, and the loop's own increment then steps past it.
        shown += parts[static_cast<std::size_t>(translation[++i].digitValue())];
        continue;
      }
      shown += c;
    }
    return shown;
  }
  // No template fits, as with a message from the system: the text is shown as it came.
  return line;
}

}  // namespace

// Goes line by line because a fruitless search reports a heading and then one line per port, each
// with its own entry in kReasons. It also keeps line breaks out of the matching, where a capture's
// dot would not match one.
QString reasonShown(const QString& reason) {
  // Empty lines are kept by split() and returned unchanged by lineShown, so the text keeps its
  // number of lines.
  QStringList lines = reason.split(QLatin1Char('\n'));
  // The lines are not trimmed: the two spaces that begin a port's line are part of its template,
  // and without them it would not match.
  for (QString& line : lines) line = lineShown(line);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace tavrin
