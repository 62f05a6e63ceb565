// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_help.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "cli/cli_options.h"
#include "cli/cli_text.h"
#include "cli/settings_keys.h"
#include "protocol/sensor_family.h"

namespace tavrin::cli {

namespace {

// Descriptions start in this column; a longer synopsis stands on a line of its own.
constexpr std::size_t kColumn = 33;
// Limit for the lists wrapped() breaks by itself, counted in columns with the indentation. The
// descriptions in the tables below don't go through it: their line breaks are typed by hand.
constexpr std::size_t kWidth = 92;

// A way to call a command. A command with several forms has several entries with the same
// `command`, as settings and remote do, and commandHelpText() gathers them by that name.
struct CommandEntry {
  const char* command;
  // Printed as it is, not translated. Its length decides in entryText() whether the description
  // starts beside it, and the one starting with "settings set KEY" gets the key lists added, so
  // rewording that start would drop them.
  const char* synopsis;
  const char* text;  // lines, without the indentation; translated when shown
};

// The help shows the entries in this order. QT_TRANSLATE_NOOP only marks a text for the
// translation tools and leaves the literal as it is; the translation is looked up in entryText(),
// so building the table once doesn't fix the language.
const std::vector<CommandEntry>& commandEntries() {
  static const std::vector<CommandEntry> entries = {
      {"ports", "ports", QT_TRANSLATE_NOOP("TavrinCli", "последовательные порты: имя, описание, изготовитель, USB ids")},
      {"find", "find", QT_TRANSLATE_NOOP("TavrinCli", "найти датчик; печатает вид, порт, адрес, прошивку")},
      {"scan", "scan [--from A] [--to B] [--window MS] [--passes N] [--json]",
       QT_TRANSLATE_NOOP("TavrinCli",
                         "все датчики Addressed на общей линии (первого порта из\n"
                         "заданных или первого, что открылся): спрашивает версию у\n"
                         "адресов от A до B (по умолчанию 1-254), по строке или\n"
                         "объекту JSON на каждый найденный датчик; MS (по умолчанию\n"
                         "12) — тишина после времени ответа на линии: больше для\n"
                         "медленных адаптеров; N (по умолчанию 2) — сколько раз\n"
                         "спросить адрес, который молчит")},
      {"status", "status [--watch] [--interval S] [--json|--csv]",
       QT_TRANSLATE_NOOP("TavrinCli",
                         "одно показание (температура, уровень, CNT, процент,\n"
                         "стабильность) или по одному каждые S секунд (по умолчанию\n"
                         "1) до прерывания; стабильно, когда 7-10 показаний подряд\n"
                         "(по уровню фильтрации) сдвинули CNT меньше чем на 100,\n"
                         "поэтому никогда по одному показанию; --watch, потеряв\n"
                         "датчик, сообщает об этом и ищет снова каждые S секунд;\n"
                         "строки --watch начинаются с time=; JSON называет ещё\n"
                         "порт и адрес")},
      {"settings", "settings get [--ascii | --json [--with-address]]",
       QT_TRANSLATE_NOOP("TavrinCli",
                         "настройки датчика строками KEY=VALUE; --ascii пишет\n"
                         "перечислимые значения их именами ASCII (см. ниже);\n"
                         "--json печатает профиль (см. README), без сетевого\n"
                         "адреса, если не задан --with-address")},
      {"settings", "settings set KEY=VALUE...",
       QT_TRANSLATE_NOOP("TavrinCli",
                         "записать настройки, как кнопка \"Установить\" вкладки\n"
                         "настроек; неизвестные ключи и недопустимые значения\n"
                         "отклоняются до отправки; строки settings get\n"
                         "принимаются как есть (valueF и valueE, которые пишет\n"
                         "calibrate, пропускаются с сообщением об этом). Ключи по\n"
                         "виду датчика:")},
      {"settings", "settings set --from FILE",
       QT_TRANSLATE_NOOP("TavrinCli", "записать настройки профиля, с теми же проверками")},
      {"apply", "apply --from FILE (--port P... | --address LIST)",
       QT_TRANSLATE_NOOP("TavrinCli",
                         "записать профиль в несколько датчиков: на каждом порту\n"
                         "из заданных или по каждому адресу (3,17,200) на линии\n"
                         "первого порта; по строке на датчик (где, вид, итог, что\n"
                         "отличалось: KEY: было -> стало; в JSON объект KEY: [было,\n"
                         "стало]); датчик другого вида пропускается как\n"
                         "отказавший; код завершения — худший из них")},
      {"calibrate", "calibrate full|empty [--value N]",
       QT_TRANSLATE_NOOP("TavrinCli",
                         "установить точку полного или пустого по текущему\n"
                         "показанию или в значение N")},
      {"calculate", "calculate LENGTH",
       QT_TRANSLATE_NOOP("TavrinCli", "точки калибровки зонда длиной LENGTH см (14-100)")},
      {"remote", "remote request TYPE [FIELD=VALUE...]",
       QT_TRANSLATE_NOOP("TavrinCli",
                         "строка запроса для удалённого датчика Addressed; TYPE —\n"
                         "status, full, empty или settings; поля valueIPforGen,\n"
                         "Newlevel, NewVarD, NewvarT, NewvarG, NewvarS")},
      {"remote", "remote decode TEXT",
       QT_TRANSLATE_NOOP("TavrinCli",
                         "расшифровать строку ответа удалённого датчика; --json\n"
                         "даёт поля записи, как она их хранит: address, range\n"
                         "(1023 или 4095), frequency, generation, thermal, filter,\n"
                         "full, empty, level, temperature, cnt (null, где байт\n"
                         "настроек вне таблицы)")},
      {"restore", "restore --port P [--image FILE] [--password-file F] [--timeout S]",
       QT_TRANSLATE_NOOP("TavrinCli",
                         "восстановить прошивку датчика Addressed через его\n"
                         "загрузчик на порту P: выключите и включите датчик, когда\n"
                         "попросят; затем он подключается снова только на P.\n"
                         "--image — файл программы ровно 5376 байт (42 x 128),\n"
                         "обязателен, если в этой сборке нет программы для\n"
                         "датчиков; печатается его SHA-256. Сервисный пароль\n"
                         "читается с терминала без эха или из первой строки F;\n"
                         "никогда из командной строки. Полоса хода на терминале,\n"
                         "иначе строка с процентом на каждые 5 %. Ожидание\n"
                         "загрузчика показано на терминале строкой со временем, в\n"
                         "JSON объектом {\"waiting\": \"bootloader\"}; с --timeout\n"
                         "оно длится не дольше S секунд, затем код 4")},
      {"taring", "taring report --from FILE --pdf OUT [--csv OUT] [--vehicle TEXT] [--tank TEXT] [--technician TEXT]",
       QT_TRANSLATE_NOOP("TavrinCli",
                         "протокол тарирования (PDF) и таблица CSV\n"
                         "(litres,level,time,stable) из сохранённой таблицы:\n"
                         "текстового файла вкладки \"Тарирование\" (только литры и\n"
                         "уровни) или её файла восстановления (всё)")},
  };
  return entries;
}

// Unlike a command's description, the text here carries its own indentation and closing line
// break, because it is appended to the help without passing through indented().
struct OptionEntry {
  const char* option;  // as commandTakes() knows it
  const char* text;    // translated when shown
};

// Options missing here, such as --watch or --image, are explained in the entries of the commands
// that take them. The name in `option` has to be spelled as commandTakes() compares it, or its
// rule isn't applied: that function answers true for a name it doesn't know.
const std::vector<OptionEntry>& optionEntries() {
  static const std::vector<OptionEntry> entries = {
      {"--port", QT_TRANSLATE_NOOP("TavrinCli", "  --port NAME    сначала пробовать этот порт (можно несколько раз); для виртуальных портов\n")},
      {"--no-scan", QT_TRANSLATE_NOOP("TavrinCli", "  --no-scan      только порты, заданные в --port, никогда собственные порты машины\n")},
      {"--speed", QT_TRANSLATE_NOOP("TavrinCli", "  --speed B      скорость подключения: 115200, 57600, 38400, 19200 (по умолчанию) или 9600\n")},
      {"--address",
       QT_TRANSLATE_NOOP("TavrinCli",
                         "  --address N    status, settings, calibrate: датчик Addressed с адресом N на общей линии\n"
                         "                 (найденный scan), на первом заданном порту или на первом, что открылся\n")},
      {"--json", QT_TRANSLATE_NOOP("TavrinCli", "  --json         по объекту JSON на результат или показание (по строке с --watch)\n")},
      {"--csv", QT_TRANSLATE_NOOP("TavrinCli", "  --csv          status строками через запятую под строкой заголовка\n")},
      {"--quiet", QT_TRANSLATE_NOOP("TavrinCli", "  --quiet, -q    без строк консоли линии в стандартном потоке ошибок\n")},
      {"--lang", QT_TRANSLATE_NOOP("TavrinCli", "  --lang en|ru   язык текстов: английский или русский (по умолчанию — язык локали)\n")},
      {"--help", QT_TRANSLATE_NOOP("TavrinCli", "  --help         показать этот текст\n")},
      {"--version", QT_TRANSLATE_NOOP("TavrinCli", "  --version      показать версию\n")},
  };
  return entries;
}

// What follows the keys by kind in the help of `settings set`.
const char* const kNamedValuesHeading =
    QT_TRANSLATE_NOOP("TavrinCli", "Значения с именами — по имени датчика или по имени ASCII:");

// Puts `column` spaces before each line and ends each with a line break, the last one too: "a\nb"
// at column 2 gives "  a\n  b\n". The text should therefore not end in a line break itself, or a
// line of bare spaces follows.
std::string indented(std::size_t column, const std::string& lines) {
  std::string out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = lines.find('\n', start);
    // On the last line `end` is npos, and npos - start is still at least as long as what remains,
    // so substr() takes the rest of the text.
    out += std::string(column, ' ') + lines.substr(start, end - start) + "\n";
    if (end == std::string::npos) return out;
    start = end + 1;
  }
}

// Columns a UTF-8 text takes: Cyrillic letters take two bytes and one column.
std::size_t columns(const std::string& s) {
  std::size_t c = 0;
  // Bytes of the form 10xxxxxx continue a letter and are skipped; the others start one. "Да" is
  // four bytes, two of them continuations, and counts as 2.
  for (unsigned char ch : s) c += (ch & 0xC0) != 0x80;
  return c;
}

// `items` after `lead`, a space apart, wrapped at the help's width under the first item.
std::string wrapped(const std::string& lead, const std::vector<std::string>& items) {
  std::string out;
  std::string line = lead;
  for (const std::string& item : items) {
    // The size comparison tells whether the line already has an item. The first one is placed
    // whatever its width, so an item too long for the help stands whole on its line instead of
    // leaving an empty one above. The 1 is the joining space: a line of 80 columns still takes an
    // item of 11, which makes 92, but not one of 12.
    if (line.size() > lead.size() && columns(line) + 1 + columns(item) > kWidth) {
      out += line + "\n";
      // As long as the lead in bytes, so the size comparisons work for continuation lines as well.
      // The items line up under the first one as long as the lead is ASCII, where bytes and
      // columns agree.
      line = std::string(lead.size(), ' ');
    } else if (line.size() > lead.size()) {
      line += " ";
    }
    line += item;
  }
  // The line being filled has not been written yet. With no items this is the lead alone.
  return out + line + "\n";
}

// Each family's settings keys, as its descriptor lists them for the command line.
std::string keysByKindText() {
  std::size_t nameWidth = 0;
  // The longest name has to be known before the first line is laid out, hence two passes over the
  // families.
  for (const SensorFamily* family : sensorFamilies()) nameWidth = std::max(nameWidth, std::strlen(family->name));
  std::string out;
  for (const SensorFamily* family : sensorFamilies()) {
    const std::string name = std::string(family->name) + ":";
    std::vector<std::string> keys;
    for (Field f : family->commandLineKeys) keys.emplace_back(fieldName(f));
    // `name` includes its colon, so it is at most nameWidth + 1 long and the padding is at least
    // one space; the unsigned subtraction can't wrap. With names of 5 and 3 letters the padding is
    // 1 and 3, and both key lists start at column 42.
    out += wrapped(std::string(kColumn + 2, ' ') + name + std::string(nameWidth + 2 - name.size(), ' '), keys);
  }
  return out;
}

// The enumerated settings with their ASCII names, one key a line, wrapped.
std::string namedValuesText() {
  std::string out;
  for (const NamedValues& n : namedValues()) {
    std::vector<std::string> items;
    // The comma belongs to the item before it, so wrapping can't put one at the start of a line.
    // The last item gets none.
    for (std::size_t i = 0; i < n.names.size(); ++i)
      items.push_back(std::string(n.names[i].first) + " (" + std::string(n.names[i].second) + ")" +
                      (i + 1 < n.names.size() ? "," : ""));
    // The values start right after their own key and aren't aligned between keys; continuation
    // lines follow the length of that key.
    out += wrapped(std::string(kColumn + 2, ' ') + std::string(fieldName(n.field)) + ": ", items);
  }
  return out;
}

// Lays out an entry: the description is indented as a whole first, then its first line either
// shares the line of the synopsis or starts below it.
std::string entryText(const CommandEntry& e) {
  const std::string synopsis = e.synopsis;
  std::string out;
  const std::string text = indented(kColumn, say(TavrinCli::tr(e.text)));
  // A synopsis of up to 29 characters fits, which leaves at least two spaces before the
  // description. "calculate LENGTH" has 16 and is followed by 15 spaces; "calibrate full|empty
  // [--value N]" has 32 and gets its own line.
  if (synopsis.size() + 2 < kColumn - 1) {
    // The synopsis and its padding fill exactly kColumn characters, so the same number of spaces
    // is cut from the front of the indented text.
    out = "  " + synopsis + std::string(kColumn - 2 - synopsis.size(), ' ') + text.substr(kColumn);
  } else {
    out = "  " + synopsis + "\n" + text;
  }
  // rfind() from position 0 can match only at the start, so this is a prefix test. "settings set
  // --from FILE" doesn't pass it, and the lists appear once in the full help.
  if (synopsis.rfind("settings set KEY", 0) == 0)
    out += keysByKindText() + indented(kColumn, say(TavrinCli::tr(kNamedValuesHeading))) + namedValuesText();
  return out;
}

// The numbers are typed into the translated text, not taken from the exit status constants: a
// changed or added status has to be entered here and in the translation by hand.
std::string exitStatusText() {
  return say(TavrinCli::tr("Коды завершения:\n"
                      "  0  сделано\n"
                      "  1  сбой внутри программы\n"
                      "  2  неверный ввод: неизвестная команда, параметр или ключ либо недопустимое значение\n"
                      "     (ничего не отправлено); restore: неверный сервисный пароль, нет --image, где он\n"
                      "     нужен, или файл образа неверного размера\n"
                      "  3  нет порта: ни один порт не открывается; restore: порт отказал до отправки\n"
                      "  4  нет датчика: ни один датчик не ответил на опробованных портах; restore: прервано до\n"
                      "     ответа загрузчика, загрузчик не ответил за --timeout, или образ отправлен, но затем\n"
                      "     ни один датчик не ответил\n"
                      "  5  датчик отказал: он не принял отправленное\n"
                      "  6  обмен не удался: линия отказала или не пришёл верный ответ; связь разорвана\n"
                      "     (запись, ответ на которую потерян или искажён, могла быть принята: прочтите её);\n"
                      "     restore: передача прервалась (прошивка неполная: восстановите её снова)\n"
                      "  7  вывод не записан (диск заполнен, канал закрыт): отправленное датчику остаётся в силе\n"
                      "130  прервано (Ctrl+C, SIGTERM) до записи: ничего не записано; прерванная после\n"
                      "     отправки запись — это 6\n"));
}

}  // namespace

// Joins the parts in reading order. Entries and options bring their own line breaks, so the single
// "\n" pieces between them are the blank lines separating the sections.
std::string cliHelpText() {
  std::string out = say(TavrinCli::tr("Использование: tavrin-cli COMMAND [параметры]\n"
                                 "Работа TavrinMonitor с датчиком без окна, для терминалов и сценариев.\n"
                                 "Результаты идут в стандартный вывод; строки консоли линии и ошибки — в поток ошибок.\n"
                                 "tavrin-cli COMMAND --help показывает справку одной команды.\n"
                                 "\n"
                                 "Команды:\n"));
  for (const CommandEntry& e : commandEntries()) out += entryText(e);
  out += "\n" + say(TavrinCli::tr("Параметры:\n"));
  for (const OptionEntry& e : optionEntries()) out += say(TavrinCli::tr(e.text));
  out += "\n";
  out += exitStatusText();
  return out;
}

// Goes through the table once and fills two texts side by side: the usage lines, which go on top,
// and the full entries below them. A word without an entry leaves both empty, and only the options
// and the closing line have content.
std::string commandHelpText(const std::string& command) {
  std::string usage, entries;
  for (const CommandEntry& e : commandEntries()) {
    if (e.command != command) continue;
    const std::string call = std::string("tavrin-cli ") + e.synopsis;
    // The first form carries the heading and later ones are indented by its 15 columns, so the
    // calls line up; settings gets three such lines. A translation of the heading with another
    // width needs its own indentation in the second text.
    usage += (usage.empty() ? say(TavrinCli::tr("Использование: %1 [параметры]\n"), {call})
                            : say(TavrinCli::tr("               %1 [параметры]\n"), {call}));
    entries += entryText(e);
  }
  std::string out = usage + "\n" + entries + "\n" + say(TavrinCli::tr("Параметры:\n"));
  // Asks the same function the parser uses to reject options, so the list agrees with what is
  // accepted: for calculate it leaves out --port, --no-scan, --speed, --address and --csv.
  for (const OptionEntry& e : optionEntries())
    if (commandTakes(command, e.option)) out += say(TavrinCli::tr(e.text));
  out += "\n" + say(TavrinCli::tr("Коды завершения: см. tavrin-cli --help.\n"));
  return out;
}

// An empty or mistyped command gets the general line. isCommand() looks in kCommands, while
// commandHelpText() reads commandEntries(), so a new command has to be added to both, or this line
// points to a help without its entry. The text has no line break at its end.
std::string tryHelpLine(const std::string& command) {
  return isCommand(command) ? say(TavrinCli::tr("подробнее: 'tavrin-cli %1 --help'"), {command})
                            : say(TavrinCli::tr("подробнее: 'tavrin-cli --help'"));
}

}  // namespace tavrin::cli
