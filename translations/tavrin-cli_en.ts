<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>TavrinCli</name>
    <message>
        <source>последовательные порты: имя, описание, изготовитель, USB ids</source>
        <translation>serial ports: name, description, manufacturer, USB ids</translation>
    </message>
    <message>
        <source>найти датчик; печатает вид, порт, адрес, прошивку</source>
        <translation>search for a sensor; prints kind, port, address, firmware</translation>
    </message>
    <message>
        <source>записать настройки, как кнопка &quot;Установить&quot; вкладки
настроек; неизвестные ключи и недопустимые значения
отклоняются до отправки; строки settings get
принимаются как есть (valueF и valueE, которые пишет
calibrate, пропускаются с сообщением об этом). Ключи по
виду датчика:</source>
        <translation>write settings as the settings tab&apos;s &quot;Установить&quot; does;
unknown keys and unacceptable values are refused before
anything is sent; the lines of settings get are taken
as they stand (valueF and valueE, which calibrate
writes, are skipped with a line saying so). Keys by
sensor kind:</translation>
    </message>
    <message>
        <source>Значения с именами — по имени датчика или по имени ASCII:</source>
        <translation>Named values, by the sensor&apos;s name or an ASCII one:</translation>
    </message>
    <message>
        <source>записать настройки профиля, с теми же проверками</source>
        <translation>write a profile&apos;s settings, with the same checks</translation>
    </message>
    <message>
        <source>установить точку полного или пустого по текущему
показанию или в значение N</source>
        <translation>set the full or empty point from the current reading,
or to the value N</translation>
    </message>
    <message>
        <source>точки калибровки зонда длиной LENGTH см (14-100)</source>
        <translation>calibration points of a probe LENGTH cm long (14-100)</translation>
    </message>
    <message>
        <source>строка запроса для удалённого датчика Addressed; TYPE —
status, full, empty или settings; поля valueIPforGen,
Newlevel, NewVarD, NewvarT, NewvarG, NewvarS</source>
        <translation>request string for a remote Addressed sensor; TYPE is
status, full, empty or settings; fields valueIPforGen,
Newlevel, NewVarD, NewvarT, NewvarG, NewvarS</translation>
    </message>
    <message>
        <source>  --port NAME    сначала пробовать этот порт (можно несколько раз); для виртуальных портов
</source>
        <translation>  --port NAME    try this port first (repeatable); for virtual ports
</translation>
    </message>
    <message>
        <source>  --no-scan      только порты, заданные в --port, никогда собственные порты машины
</source>
        <translation>  --no-scan      use only the ports named with --port, never the machine&apos;s own
</translation>
    </message>
    <message>
        <source>  --speed B      скорость подключения: 115200, 57600, 38400, 19200 (по умолчанию) или 9600
</source>
        <translation>  --speed B      connecting baud rate: 115200, 57600, 38400, 19200 (default) or 9600
</translation>
    </message>
    <message>
        <source>  --address N    status, settings, calibrate: датчик Addressed с адресом N на общей линии
                 (найденный scan), на первом заданном порту или на первом, что открылся
</source>
        <translation>  --address N    status, settings, calibrate: the Addressed sensor at N on a shared line
                 (found by scan), on the first port given or the first that opens
</translation>
    </message>
    <message>
        <source>  --json         по объекту JSON на результат или показание (по строке с --watch)
</source>
        <translation>  --json         one JSON object per result or reading (one per line with --watch)
</translation>
    </message>
    <message>
        <source>  --csv          status строками через запятую под строкой заголовка
</source>
        <translation>  --csv          status as comma-separated rows under a header line
</translation>
    </message>
    <message>
        <source>  --quiet, -q    без строк консоли линии в стандартном потоке ошибок
</source>
        <translation>  --quiet, -q    no console lines of the link on standard error
</translation>
    </message>
    <message>
        <source>  --lang en|ru   язык текстов: английский или русский (по умолчанию — язык локали)
</source>
        <translation>  --lang en|ru   language of the texts: English or Russian (default: the locale&apos;s)
</translation>
    </message>
    <message>
        <source>  --help         показать этот текст
</source>
        <translation>  --help         show this text
</translation>
    </message>
    <message>
        <source>  --version      показать версию
</source>
        <translation>  --version      show the version
</translation>
    </message>
    <message>
        <source>Использование: tavrin-cli COMMAND [параметры]
Работа TavrinMonitor с датчиком без окна, для терминалов и сценариев.
Результаты идут в стандартный вывод; строки консоли линии и ошибки — в поток ошибок.
tavrin-cli COMMAND --help показывает справку одной команды.

Команды:
</source>
        <translation>Usage: tavrin-cli COMMAND [options]
The sensor work of TavrinMonitor without the window, for terminals and scripts.
Results go to standard output; the link&apos;s console lines and errors go to standard error.
tavrin-cli COMMAND --help shows the help of one command.

Commands:
</translation>
    </message>
    <message>
        <source>Параметры:
</source>
        <translation>Options:
</translation>
    </message>
    <message>
        <source>Использование: %1 [параметры]
</source>
        <translation>Usage: %1 [options]
</translation>
    </message>
    <message>
        <source>               %1 [параметры]
</source>
        <translation>       %1 [options]
</translation>
    </message>
    <message>
        <source>Коды завершения: см. tavrin-cli --help.
</source>
        <translation>Exit status: see tavrin-cli --help.
</translation>
    </message>
    <message>
        <source>подробнее: &apos;tavrin-cli %1 --help&apos;</source>
        <translation>try &apos;tavrin-cli %1 --help&apos;</translation>
    </message>
    <message>
        <source>подробнее: &apos;tavrin-cli --help&apos;</source>
        <translation>try &apos;tavrin-cli --help&apos;</translation>
    </message>
    <message>
        <source>неизвестный параметр: %1</source>
        <translation>unknown option: %1</translation>
    </message>
    <message>
        <source>для --port нужно имя порта</source>
        <translation>--port needs a port name</translation>
    </message>
    <message>
        <source>для --speed нужна одна из скоростей 115200, 57600, 38400, 19200, 9600</source>
        <translation>--speed needs one of 115200, 57600, 38400, 19200, 9600</translation>
    </message>
    <message>
        <source>для --interval нужно число секунд от 0.05 до 86400</source>
        <translation>--interval needs a number of seconds from 0.05 to 86400</translation>
    </message>
    <message>
        <source>для %1 нужно имя файла</source>
        <translation>%1 needs a file name</translation>
    </message>
    <message>
        <source>для --value нужно число</source>
        <translation>--value needs a number</translation>
    </message>
    <message>
        <source>для --address нужны сетевые адреса от 1 до 254</source>
        <translation>--address needs network addresses from 1 to 254</translation>
    </message>
    <message>
        <source>для --from нужен адрес (scan) или имя файла (settings set, apply)</source>
        <translation>--from needs an address (scan) or a file name (settings set, apply)</translation>
    </message>
    <message>
        <source>для --to нужен сетевой адрес от 1 до 254</source>
        <translation>--to needs a network address from 1 to 254</translation>
    </message>
    <message>
        <source>для --lang нужно en или ru</source>
        <translation>--lang needs en or ru</translation>
    </message>
    <message>
        <source>для --window нужно число миллисекунд от 0 до 1000</source>
        <translation>--window needs a number of milliseconds from 0 to 1000</translation>
    </message>
    <message>
        <source>не задана команда</source>
        <translation>no command given</translation>
    </message>
    <message>
        <source>неизвестная команда: %1</source>
        <translation>unknown command: %1</translation>
    </message>
    <message>
        <source>%1 не относится к команде %2</source>
        <translation>%1 does not apply to %2</translation>
    </message>
    <message>
        <source>--json и --csv исключают друг друга</source>
        <translation>--json and --csv exclude each other</translation>
    </message>
    <message>
        <source>для --from нужен сетевой адрес от 1 до 254</source>
        <translation>--from needs a network address from 1 to 254</translation>
    </message>
    <message>
        <source>--from не может быть больше --to</source>
        <translation>--from must not be above --to</translation>
    </message>
    <message>
        <source>--address принимает один адрес (список — только для apply)</source>
        <translation>--address takes one address but for apply</translation>
    </message>
    <message>
        <source>обмен не удался: на опрос нет верного ответа</source>
        <translation>exchange failed: no valid reply to the poll</translation>
    </message>
    <message>
        <source>обмен не удался во время %1</source>
        <translation>exchange failed during %1</translation>
    </message>
    <message>
        <source>нет верного ответа на %1: датчик мог принять запись; прочтите настройки (settings get)</source>
        <translation>no valid answer to %1: the sensor may have taken the write; read the settings back (settings get)</translation>
    </message>
    <message>
        <source>во время %1 пришёл повреждённый ответ: ничего не записано</source>
        <translation>a reply came damaged during %1: nothing was written</translation>
    </message>
    <message>
        <source>датчик отказал (%1)</source>
        <translation>refused by the sensor (%1)</translation>
    </message>
    <message>
        <source>датчик отказал: %1 читается как %2, а не %3</source>
        <translation>refused by the sensor: %1 reads %2, not %3</translation>
    </message>
    <message>
        <source>%1: поле &quot;%2&quot; более поздней версии пропущено</source>
        <translation>%1: field &quot;%2&quot; of a later version ignored</translation>
    </message>
    <message>
        <source>профиль для датчика %1, а это датчик %2</source>
        <translation>the profile is for %1 sensors, this sensor is %2</translation>
    </message>
    <message>
        <source>последовательный порт не найден</source>
        <translation>no serial port found</translation>
    </message>
    <message>
        <source>find не принимает слов</source>
        <translation>find takes no words</translation>
    </message>
    <message>
        <source>status не принимает слов</source>
        <translation>status takes no words</translation>
    </message>
    <message>
        <source>снова подключен: kind=%1 port=%2</source>
        <translation>connected again: kind=%1 port=%2</translation>
    </message>
    <message>
        <source>связь потеряна (%1): новый поиск каждые %2 с</source>
        <translation>connection lost (%1): searching again every %2 s</translation>
    </message>
    <message>
        <source>settings get не принимает других слов</source>
        <translation>settings get takes no further words</translation>
    </message>
    <message>
        <source>--from — для settings set</source>
        <translation>--from is for settings set</translation>
    </message>
    <message>
        <source>для settings нужно get или set</source>
        <translation>settings needs get or set</translation>
    </message>
    <message>
        <source>settings set принимает --from FILE или слова KEY=VALUE, но не то и другое</source>
        <translation>settings set takes --from FILE or KEY=VALUE words, not both</translation>
    </message>
    <message>
        <source>%1 пропущен: это точка калибровки, её записывает calibrate, а не settings set</source>
        <translation>skipped %1: a calibration point, written by calibrate, not by settings set</translation>
    </message>
    <message>
        <source>для settings set нужна хотя бы одна настройка для записи</source>
        <translation>settings set needs at least one setting to write</translation>
    </message>
    <message>
        <source>%1: ничего не отправлено</source>
        <translation>%1: nothing was sent</translation>
    </message>
    <message>
        <source>apply не принимает слов</source>
        <translation>apply takes no words</translation>
    </message>
    <message>
        <source>для apply нужен --from FILE</source>
        <translation>apply needs --from FILE</translation>
    </message>
    <message>
        <source>для apply нужны датчики: --port P (можно несколько) или --address LIST</source>
        <translation>apply needs the sensors: --port P (repeatable) or --address LIST</translation>
    </message>
    <message>
        <source>%1: %2: пропущен</source>
        <translation>%1: %2: skipped</translation>
    </message>
    <message>
        <source>для calibrate нужно full или empty</source>
        <translation>calibrate needs full or empty</translation>
    </message>
    <message>
        <source>для --value нужно целое число: %1</source>
        <translation>--value needs a whole number: %1</translation>
    </message>
    <message>
        <source>точки калибровки — не целые числа: empty %1, full %2</source>
        <translation>calibration points are not whole numbers: empty %1, full %2</translation>
    </message>
    <message>
        <source>обмен не удался: точки калибровки не прочитаны (%1)</source>
        <translation>exchange failed: the calibration points did not read back (%1)</translation>
    </message>
    <message>
        <source>датчик отказал: точка читается как %1, а не %2</source>
        <translation>refused by the sensor: the point reads %1, not %2</translation>
    </message>
    <message>
        <source>для calculate нужна одна длина зонда в см</source>
        <translation>calculate needs one probe length in cm</translation>
    </message>
    <message>
        <source>для этой длины точек нет</source>
        <translation>no points for this length</translation>
    </message>
    <message>
        <source>для remote request нужен TYPE: status, full, empty или settings</source>
        <translation>remote request needs a TYPE: status, full, empty or settings</translation>
    </message>
    <message>
        <source>неизвестный тип запроса: %1</source>
        <translation>unknown request type: %1</translation>
    </message>
    <message>
        <source>ожидалось FIELD=VALUE, получено: %1</source>
        <translation>expected FIELD=VALUE, got: %1</translation>
    </message>
    <message>
        <source>неизвестное поле: %1</source>
        <translation>unknown field: %1</translation>
    </message>
    <message>
        <source>%1=%2 отклонено: нужно 0 или 1</source>
        <translation>%1=%2 refused: needs 0 or 1</translation>
    </message>
    <message>
        <source>запрос не составлен: для valueIPforGen нужно 1-255, для Newlevel целое число</source>
        <translation>no request built: valueIPforGen needs 1-255, Newlevel a whole number</translation>
    </message>
    <message>
        <source>запрос не составлен: для %1 нужен Newlevel, целое число от 0 до 4294967295</source>
        <translation>no request built: %1 needs Newlevel, a whole number from 0 to 4294967295</translation>
    </message>
    <message>
        <source>для remote decode нужен TEXT ответа</source>
        <translation>remote decode needs the reply TEXT</translation>
    </message>
    <message>
        <source>для remote нужно request или decode</source>
        <translation>remote needs request or decode</translation>
    </message>
    <message>
        <source>файл пароля %1 могут читать другие (режим %2): закройте его командой chmod 600 %1</source>
        <translation>the password file %1 may be read by others (mode %2): make it private with chmod 600 %1</translation>
    </message>
    <message>
        <source>не удаётся прочесть файл пароля %1: %2</source>
        <translation>cannot read the password file %1: %2</translation>
    </message>
    <message>
        <source>файл пароля %1 слишком велик для файла пароля</source>
        <translation>the password file %1 is too large to be a password file</translation>
    </message>
    <message>
        <source>нет терминала, с которого прочесть сервисный пароль: используйте --password-file F</source>
        <translation>no terminal to read the service password from: use --password-file F</translation>
    </message>
    <message>
        <source>не удаётся отключить эхо терминала: используйте --password-file F</source>
        <translation>cannot turn the terminal&apos;s echo off: use --password-file F</translation>
    </message>
    <message>
        <source>Сервисный пароль: </source>
        <translation>Service password: </translation>
    </message>
    <message>
        <source>прервано: сервисный пароль не введён</source>
        <translation>interrupted: no service password given</translation>
    </message>
    <message>
        <source>сервисный пароль не введён</source>
        <translation>no service password given</translation>
    </message>
    <message>
        <source>Переподключите устройство: выключите и снова включите датчик; восстановление начнётся, когда ответит его загрузчик.</source>
        <translation>Переподключите устройство: switch the sensor off and on again; the restore starts when its bootloader answers.</translation>
    </message>
    <message>
        <source>в этой сборке нет программы для датчиков: укажите файл программы в --image FILE</source>
        <translation>this build carries no program for sensors: name the program file with --image FILE</translation>
    </message>
    <message>
        <source>образ %1: %2</source>
        <translation>the image %1: %2</translation>
    </message>
    <message>
        <source>restore не принимает слов</source>
        <translation>restore takes no words</translation>
    </message>
    <message>
        <source>для restore нужен один --port P: порт загрузчика датчика</source>
        <translation>restore needs one --port P: the port of the sensor&apos;s bootloader</translation>
    </message>
    <message>
        <source>Образ программы %1, SHA-256: %2</source>
        <translation>Program image %1, SHA-256: %2</translation>
    </message>
    <message>
        <source>(встроенный)</source>
        <translation>(built in)</translation>
    </message>
    <message>
        <source>на линии подключен датчик: сначала отключите его</source>
        <translation>a sensor is connected on the link: disconnect it first</translation>
    </message>
    <message>
        <source>восстановление не началось (см. строки консоли)</source>
        <translation>the restore did not start (see the console lines)</translation>
    </message>
    <message>
        <source>неверный сервисный пароль: ничего не отправлено</source>
        <translation>wrong service password: nothing was sent</translation>
    </message>
    <message>
        <source>прервано во время передачи: прошивка датчика неполная; восстановите её снова</source>
        <translation>interrupted while sending: the sensor&apos;s firmware is incomplete; restore it again</translation>
    </message>
    <message>
        <source>прервано до ответа загрузчика: ничего не отправлено</source>
        <translation>interrupted before the bootloader answered: nothing was sent</translation>
    </message>
    <message>
        <source>восстановление прервалось: прошивка датчика неполная; восстановите её снова (см. строки консоли)</source>
        <translation>the restore stopped early: the sensor&apos;s firmware is incomplete; restore it again (see the console lines)</translation>
    </message>
    <message>
        <source>порт %1 не открылся или пропал до ответа загрузчика: ничего не отправлено</source>
        <translation>port %1 did not open or went away before the bootloader answered: nothing was sent</translation>
    </message>
    <message>
        <source>образ отправлен, но затем на %1 ни один датчик не ответил</source>
        <translation>the image was sent, but no sensor answered on %1 afterwards</translation>
    </message>
    <message>
        <source>адрес %1</source>
        <translation>address %1</translation>
    </message>
    <message>
        <source>scan не принимает слов</source>
        <translation>scan takes no words</translation>
    </message>
    <message>
        <source>нет порта для поиска: ни один из портов не открывается</source>
        <translation>no port to scan: none of the ports opens</translation>
    </message>
    <message>
        <source>порт %1 не открылся</source>
        <translation>port %1 did not open</translation>
    </message>
    <message>
        <source>линия отказала во время поиска</source>
        <translation>the line failed during the scan</translation>
    </message>
    <message>
        <source>помехи или два датчика по адресу %1</source>
        <translation>noise or two sensors at address %1</translation>
    </message>
    <message>
        <source>на этой линии отвечает страничный датчик: он отвечает на каждый запрос, и другому датчику на ней не место</source>
        <translation>a paged sensor answers on this line: it answers every request, so no other sensor fits on it</translation>
    </message>
    <message>
        <source>ни один датчик не ответил по адресам %1-%2 на %3</source>
        <translation>no sensor answered at addresses %1-%2 on %3</translation>
    </message>
    <message>
        <source>прервано</source>
        <translation>interrupted</translation>
    </message>
    <message>
        <source>нет порта: ни один из портов не открывается</source>
        <translation>no port to try: none of the ports opens</translation>
    </message>
    <message>
        <source>по адресу %1 ни один датчик не ответил</source>
        <translation>no sensor answered at address %1</translation>
    </message>
    <message>
        <source>ни один датчик не ответил на опробованных портах</source>
        <translation>no sensor answered on the ports tried</translation>
    </message>
    <message>
        <source>ожидалось KEY=VALUE, получено: %1</source>
        <translation>expected KEY=VALUE, got: %1</translation>
    </message>
    <message>
        <source>неизвестная настройка: %1</source>
        <translation>unknown setting: %1</translation>
    </message>
    <message>
        <source>не удалось записать вывод: %1</source>
        <translation>cannot write the output: %1</translation>
    </message>
    <message>
        <source>длина зонда — целое число сантиметров цифрами 0-9, а не &quot;%1&quot;</source>
        <translation>the probe length is a whole number of centimetres in the digits 0-9, not &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1 задаёт сетевой адрес (valueIP): его нельзя записать в несколько датчиков на одной линии; ничего не отправлено</source>
        <translation>%1 sets a network address (valueIP): it cannot be written onto several sensors on one line; nothing was sent</translation>
    </message>
    <message>
        <source>прервано во время %1: датчик мог принять запись; прочтите настройки (settings get)</source>
        <translation>interrupted during %1: the sensor may have taken the write; read the settings (settings get)</translation>
    </message>
    <message>
        <source>прервано после отправки записи: датчик мог принять её; прочтите настройки (settings get)</source>
        <translation>interrupted after the write was sent: the sensor may have taken it; read the settings (settings get)</translation>
    </message>
    <message>
        <source>прервано: ничего не записано</source>
        <translation>interrupted: nothing was written</translation>
    </message>
    <message>
        <source>файл пароля %1 не обычный файл (канал, устройство или папка)</source>
        <translation>the password file %1 is not a regular file (a pipe, a device or a folder)</translation>
    </message>
    <message>
        <source>обмен не удался: %1</source>
        <translation>exchange failed: %1</translation>
    </message>
    <message>
        <source>нет порта: порт %1 не открывается</source>
        <translation>no port: port %1 does not open</translation>
    </message>
    <message>
        <source>порт пропал или линия оборвалась</source>
        <translation>the port went away or the line broke</translation>
    </message>
    <message>
        <source>ответы датчика повреждены (неверная контрольная сумма)</source>
        <translation>the sensor&apos;s replies are damaged (wrong checksum)</translation>
    </message>
    <message>
        <source>ответ датчика оборван</source>
        <translation>the sensor&apos;s reply was cut short</translation>
    </message>
    <message>
        <source>датчик перестал отвечать</source>
        <translation>the sensor stopped answering</translation>
    </message>
    <message>
        <source>нет верного ответа</source>
        <translation>no valid answer</translation>
    </message>
    <message>
        <source>все датчики Addressed на общей линии (первого порта из
заданных или первого, что открылся): спрашивает версию у
адресов от A до B (по умолчанию 1-254), по строке или
объекту JSON на каждый найденный датчик; MS (по умолчанию
12) — тишина после времени ответа на линии: больше для
медленных адаптеров; N (по умолчанию 2) — сколько раз
спросить адрес, который молчит</source>
        <translation>every Addressed sensor on a shared line (the first port
given, or the first that opens): asks addresses A to B
(default 1-254) for their version, one line or JSON
object per sensor found; MS (default 12) is the silence
after a reply&apos;s wire time: more for slow adapters;
N (default 2) is how often an address that stays
silent is asked</translation>
    </message>
    <message>
        <source>для --passes нужно число проходов от 1 до 9</source>
        <translation>--passes needs a number of passes from 1 to 9</translation>
    </message>
    <message>
        <source>не ответили адресов: %1 после проходов: %2</source>
        <translation>%1 addresses stayed silent after %2 passes</translation>
    </message>
    <message>
        <source>одно показание (температура, уровень, CNT, процент,
стабильность) или по одному каждые S секунд (по умолчанию
1) до прерывания; стабильно, когда 7-10 показаний подряд
(по уровню фильтрации) сдвинули CNT меньше чем на 100,
поэтому никогда по одному показанию; --watch, потеряв
датчик, сообщает об этом и ищет снова каждые S секунд;
строки --watch начинаются с time=; JSON называет ещё
порт и адрес</source>
        <translation>one reading (temperature, level, CNT, percentage, stable),
or one every S seconds (default 1) until interrupted;
stable once 7 to 10 readings in a row (by filter level)
moved CNT by less than 100, so never on a single reading;
a watch that loses the sensor says so and searches again
every S seconds; a watch&apos;s lines start with time=; JSON
also names the port and the address</translation>
    </message>
    <message>
        <source>настройки датчика строками KEY=VALUE; --ascii пишет
перечислимые значения их именами ASCII (см. ниже);
--json печатает профиль (см. README), без сетевого
адреса, если не задан --with-address</source>
        <translation>the sensor&apos;s settings as KEY=VALUE lines; --ascii writes
enumerated values by their ASCII names (see below);
--json prints a profile (see README), without the
network address unless --with-address</translation>
    </message>
    <message>
        <source>записать профиль в несколько датчиков: на каждом порту
из заданных или по каждому адресу (3,17,200) на линии
первого порта; по строке на датчик (где, вид, итог, что
отличалось: KEY: было -&gt; стало; в JSON объект KEY: [было,
стало]); датчик другого вида пропускается как
отказавший; код завершения — худший из них</source>
        <translation>write a profile onto several sensors: each port named,
or each address (3,17,200) of the first port&apos;s line;
one row per sensor (where, kind, result, what differed:
KEY: before -&gt; after; in JSON an object KEY: [before,
after]); a sensor of another kind is skipped as refused;
the exit status is the worst of them</translation>
    </message>
    <message>
        <source>расшифровать строку ответа удалённого датчика; --json
даёт поля записи, как она их хранит: address, range
(1023 или 4095), frequency, generation, thermal, filter,
full, empty, level, temperature, cnt (null, где байт
настроек вне таблицы)</source>
        <translation>decode a remote sensor&apos;s reply string; --json gives the
record&apos;s fields as it holds them: address, range (1023
or 4095), frequency, generation, thermal, filter, full,
empty, level, temperature, cnt (null where a settings
byte is outside its table)</translation>
    </message>
    <message>
        <source>восстановить прошивку датчика Addressed через его
загрузчик на порту P: выключите и включите датчик, когда
попросят; затем он подключается снова только на P.
--image — файл программы ровно 5376 байт (42 x 128),
обязателен, если в этой сборке нет программы для
датчиков; печатается его SHA-256. Сервисный пароль
читается с терминала без эха или из первой строки F;
никогда из командной строки. Полоса хода на терминале,
иначе строка с процентом на каждые 5 %. Ожидание
загрузчика показано на терминале строкой со временем, в
JSON объектом {&quot;waiting&quot;: &quot;bootloader&quot;}; с --timeout
оно длится не дольше S секунд, затем код 4</source>
        <translation>restore an Addressed sensor&apos;s firmware through its
bootloader on port P: switch the sensor off and on when
asked; then it is reconnected on P alone. --image names
the program file of exactly 5376 bytes (42 x 128),
required unless this build carries a program for
sensors; its SHA-256 is printed. The service password is read from
the terminal without echo, or from the first line of F;
never from the command line. A progress bar on a
terminal, otherwise one percentage line per 5 %. The
wait for the bootloader shows on a terminal as a line
with its time, in JSON as {&quot;waiting&quot;: &quot;bootloader&quot;};
with --timeout it lasts S seconds at most, then status 4</translation>
    </message>
    <message>
        <source>Коды завершения:
  0  сделано
  1  сбой внутри программы
  2  неверный ввод: неизвестная команда, параметр или ключ либо недопустимое значение
     (ничего не отправлено); restore: неверный сервисный пароль, нет --image, где он
     нужен, или файл образа неверного размера
  3  нет порта: ни один порт не открывается; restore: порт отказал до отправки
  4  нет датчика: ни один датчик не ответил на опробованных портах; restore: прервано до
     ответа загрузчика, загрузчик не ответил за --timeout, или образ отправлен, но затем
     ни один датчик не ответил
  5  датчик отказал: он не принял отправленное
  6  обмен не удался: линия отказала или не пришёл верный ответ; связь разорвана
     (запись, ответ на которую потерян или искажён, могла быть принята: прочтите её);
     restore: передача прервалась (прошивка неполная: восстановите её снова)
  7  вывод не записан (диск заполнен, канал закрыт): отправленное датчику остаётся в силе
130  прервано (Ctrl+C, SIGTERM) до записи: ничего не записано; прерванная после
     отправки запись — это 6
</source>
        <translation>Exit status:
  0  done
  1  trouble inside the program
  2  bad input: unknown command, option or key, or an unacceptable value (nothing sent);
     restore: a wrong service password, no --image where it is needed, or an image
     file of the wrong size
  3  no port: no port to try opens; restore: the port failed before anything was sent
  4  no sensor: no sensor answered on the ports tried; restore: interrupted before the
     bootloader answered, no bootloader answer within --timeout, or the image was sent
     but no sensor answered afterwards
  5  refused by the sensor: it did not take what was sent
  6  exchange failed: the line failed or no valid reply came; the connection dropped
     (a write whose answer was lost or garbled may have been taken: read it back);
     restore: sending stopped early (the firmware is incomplete: restore it again)
  7  the output could not be written (a full disk, a closed pipe): what was sent to the sensor stands
130  interrupted (Ctrl+C, SIGTERM) before a write: nothing was written; a write
     interrupted once sent is 6
</translation>
    </message>
    <message>
        <source>для --timeout нужно число секунд от 0.05 до 86400</source>
        <translation>--timeout needs a number of seconds from 0.05 to 86400</translation>
    </message>
    <message>
        <source>; или по имени ASCII: %1</source>
        <translation>; or by ASCII name: %1</translation>
    </message>
    <message>
        <source>--ascii — для строк KEY=VALUE: профиль (--json) хранит имена датчика</source>
        <translation>--ascii is for the KEY=VALUE lines: a profile (--json) keeps the sensor&apos;s own names</translation>
    </message>
    <message>
        <source>--ascii — для settings get</source>
        <translation>--ascii is for settings get</translation>
    </message>
    <message>
        <source>Ожидание загрузчика на %1: %2 с из %3</source>
        <translation>Waiting for the bootloader on %1: %2 s of %3</translation>
    </message>
    <message>
        <source>Ожидание загрузчика на %1: %2 с</source>
        <translation>Waiting for the bootloader on %1: %2 s</translation>
    </message>
    <message>
        <source>загрузчик на %1 не ответил за %2 с (--timeout): ничего не отправлено</source>
        <translation>no bootloader answered on %1 within %2 s (--timeout): nothing was sent</translation>
    </message>
    <message>
        <source>протокол тарирования (PDF) и таблица CSV
(litres,level,time,stable) из сохранённой таблицы:
текстового файла вкладки &quot;Тарирование&quot; (только литры и
уровни) или её файла восстановления (всё)</source>
        <translation>the taring certificate (PDF) and the CSV table
(litres,level,time,stable) from a saved table: the
text file of the &quot;Тарирование&quot; tab (litres and levels
only) or its recovery file (everything)</translation>
    </message>
    <message>
        <source>для %1 нужно значение</source>
        <translation>%1 needs a value</translation>
    </message>
    <message>
        <source>taring: нужна подкоманда report</source>
        <translation>taring: the subcommand report is needed</translation>
    </message>
    <message>
        <source>для --csv нужно имя файла</source>
        <translation>--csv needs a file name</translation>
    </message>
    <message>
        <source>лишнее слово: %1</source>
        <translation>unexpected word: %1</translation>
    </message>
    <message>
        <source>для taring report нужен --from FILE</source>
        <translation>taring report needs --from FILE</translation>
    </message>
    <message>
        <source>для taring report нужен --pdf OUT</source>
        <translation>taring report needs --pdf OUT</translation>
    </message>
    <message>
        <source>не удаётся прочитать %1: %2</source>
        <translation>cannot read %1: %2</translation>
    </message>
    <message>
        <source>%1: не таблица тарирования (строка не читается как литры и уровень)</source>
        <translation>%1: not a taring table (a line does not read as litres and level)</translation>
    </message>
    <message>
        <source>протокол не записан: %1</source>
        <translation>certificate not written: %1</translation>
    </message>
    <message>
        <source>нет порта: ни один из портов не открывается (%1)</source>
        <translation>no port to try: none of the ports opens (%1)</translation>
    </message>
    <message>
        <source>нет порта: порт %1 не открывается: %2</source>
        <translation>no port: port %1 does not open: %2</translation>
    </message>
    <message>
        <source>датчик отказал (%1): %2</source>
        <translation>refused by the sensor (%1): %2</translation>
    </message>
</context>
<context>
    <name>tavrin::ReasonWords</name>
    <message>
        <source>Не удалось открыть порт %1: %2</source>
        <translation>Could not open port %1: %2</translation>
    </message>
    <message>
        <source>Порт %1 не открывается: %2</source>
        <translation>Port %1 does not open: %2</translation>
    </message>
    <message>
        <source>такого порта нет (адаптер отключён или имя неверно)</source>
        <translation>no such port (the adapter is unplugged or the name is wrong)</translation>
    </message>
    <message>
        <source>нет прав доступа: порт открывает только %1; доступ даёт правило udev, отдающее порт группе dialout (GROUP=&quot;dialout&quot;, MODE=&quot;0660&quot;), и членство в ней (sudo usermod -aG dialout $USER, затем войдите в систему заново)</source>
        <translation>permission denied: only %1 may open the port; access comes from a udev rule giving the port to the dialout group (GROUP=&quot;dialout&quot;, MODE=&quot;0660&quot;) and membership of it (sudo usermod -aG dialout $USER, then log in again)</translation>
    </message>
    <message>
        <source>администратор (root)</source>
        <translation>the administrator (root)</translation>
    </message>
    <message>
        <source>пользователь %1</source>
        <translation>the user %1</translation>
    </message>
    <message>
        <source>нет прав доступа: порт открывают члены группы %1; добавьте пользователя в эту группу (sudo usermod -aG %2 $USER) и войдите в систему заново</source>
        <translation>permission denied: members of the group %1 may open the port; add the user to that group (sudo usermod -aG %2 $USER) and log in again</translation>
    </message>
    <message>
        <source>порт занят другой программой; закройте её и повторите поиск</source>
        <translation>the port is held by another program; close it and search again</translation>
    </message>
    <message>
        <source>порт уже открыт</source>
        <translation>the port is already open</translation>
    </message>
    <message>
        <source>Порт %1 недоступен</source>
        <translation>Port %1 is unavailable</translation>
    </message>
    <message>
        <source>Нет доступных COM портов, проверьте подключние.</source>
        <translation>No COM ports available, check the connection.</translation>
    </message>
    <message>
        <source>Датчик не найден. Порты:</source>
        <translation>No sensor found. Ports:</translation>
    </message>
    <message>
        <source>  %1: открыт, не ответил</source>
        <translation>  %1: opened, no answer</translation>
    </message>
    <message>
        <source>  %1: открыт, не ответил на %2 бод</source>
        <translation>  %1: opened, no answer at %2 baud</translation>
    </message>
    <message>
        <source>Возможно, на линии несколько датчиков: найдите их поиском датчиков на шине (Настройка → Поиск датчиков на шине…)</source>
        <translation>There may be several sensors on the line: find them with the bus scan (Настройка → Поиск датчиков на шине…)</translation>
    </message>
    <message>
        <source>Связь с датчиком потеряна: %1</source>
        <translation>Connection to the sensor lost: %1</translation>
    </message>
    <message>
        <source>Связь с датчиком завершена: %1</source>
        <translation>Connection to the sensor ended: %1</translation>
    </message>
    <message>
        <source>порт пропал или линия оборвалась</source>
        <translation>the port went away or the line broke</translation>
    </message>
    <message>
        <source>датчик не отвечает</source>
        <translation>the sensor does not answer</translation>
    </message>
    <message>
        <source>ответ датчика оборван (%1 байт из %2)</source>
        <translation>the sensor&apos;s reply was cut short (%1 bytes of %2)</translation>
    </message>
    <message>
        <source>ответы датчика повреждены (неверная контрольная сумма)</source>
        <translation>the sensor&apos;s replies are damaged (wrong checksum)</translation>
    </message>
    <message>
        <source>%1: отказано, порт занят (%2)</source>
        <translation>%1: refused, the port is busy (%2)</translation>
    </message>
    <message>
        <source>%1: отказано, идёт поиск устройства</source>
        <translation>%1: refused, a device search is running</translation>
    </message>
    <message>
        <source>%1: нет порта для поиска</source>
        <translation>%1: no port to scan</translation>
    </message>
    <message>
        <source>поиск датчиков на шине</source>
        <translation>bus scan</translation>
    </message>
    <message>
        <source>Неизвестный уровень фильтрации: %1, параметры не отправлены</source>
        <translation>Unknown filter level: %1, settings not sent</translation>
    </message>
    <message>
        <source>НЕ верный Ответ! на установку параметра</source>
        <translation>WRONG answer to the settings write!</translation>
    </message>
    <message>
        <source>Адрес %1 уже занят другим датчиком на линии: параметры не отправлены, адрес не изменён</source>
        <translation>Address %1 is taken by another sensor on the line: settings not sent, address not changed</translation>
    </message>
    <message>
        <source>%1 не целое число: &quot;%2&quot;, команда не отправлена</source>
        <translation>%1 is not a whole number: &quot;%2&quot;, command not sent</translation>
    </message>
    <message>
        <source>%1 меньше 0: %2, команда не отправлена</source>
        <translation>%1 is below 0: %2, command not sent</translation>
    </message>
    <message>
        <source>%1 больше 4294967295: %2, команда не отправлена</source>
        <translation>%1 is above 4294967295: %2, command not sent</translation>
    </message>
    <message>
        <source>Калибровка не подтверждена датчиком: нет ответа</source>
        <translation>Calibration not confirmed by the sensor: no answer</translation>
    </message>
    <message>
        <source>Нет ответа на пароль: ничего не записано</source>
        <translation>No answer to the password: nothing written</translation>
    </message>
    <message>
        <source>Ответ на пароль повреждён: ничего не записано</source>
        <translation>The answer to the password is damaged: nothing written</translation>
    </message>
    <message>
        <source>Пароль не принят датчиком: страница 1 не записана</source>
        <translation>The sensor did not accept the password: page 1 not written</translation>
    </message>
    <message>
        <source>Нет ответа на пароль: страница 1 не записана</source>
        <translation>No answer to the password: page 1 not written</translation>
    </message>
    <message>
        <source>Ответ на пароль повреждён: страница 1 не записана</source>
        <translation>The answer to the password is damaged: page 1 not written</translation>
    </message>
    <message>
        <source>Страница %1 прочитана не полностью (%2 байт из %3): %4</source>
        <translation>Page %1 was read incompletely (%2 bytes of %3): %4</translation>
    </message>
    <message>
        <source>Страница %1 пришла с неверной контрольной суммой: %2</source>
        <translation>Page %1 came with a wrong checksum: %2</translation>
    </message>
    <message>
        <source>страница %1 не записана</source>
        <translation>page %1 not written</translation>
    </message>
    <message>
        <source>Запись страницы 3 не подтверждена датчиком: ответ %1</source>
        <translation>The sensor did not confirm writing page 3: answer %1</translation>
    </message>
    <message>
        <source>Пустой больше Полного!</source>
        <translation>Empty is above Full!</translation>
    </message>
    <message>
        <source>превышение допустимого значения!</source>
        <translation>the value is above the limit!</translation>
    </message>
    <message>
        <source>Длина меньше 15см не допустима</source>
        <translation>A length under 15 cm is not allowed</translation>
    </message>
    <message>
        <source>Длина больше 100см не рассчитывается</source>
        <translation>A length over 100 cm is not calculated</translation>
    </message>
    <message>
        <source>Ошибка при прошивке!</source>
        <translation>Firmware restore failed!</translation>
    </message>
    <message>
        <source>Ошибка при прошивке! %1</source>
        <translation>Firmware restore failed! %1</translation>
    </message>
    <message>
        <source>ПО восстановлено: датчик на порту %1 отвечает, версия ПО %2</source>
        <translation>Firmware restored: the sensor on port %1 answers, firmware version %2</translation>
    </message>
    <message>
        <source>ПО восстановлено: датчик на порту %1 отвечает</source>
        <translation>Firmware restored: the sensor on port %1 answers</translation>
    </message>
    <message>
        <source>Тарирование: строка ждёт стабилизации показаний</source>
        <translation>Taring: the row waits for the readings to stabilize</translation>
    </message>
    <message>
        <source>Тарирование: показания стабилизировались, строка записана</source>
        <translation>Taring: the readings stabilized, the row is written</translation>
    </message>
    <message>
        <source>Строка не помещается в таблицу</source>
        <translation>The row does not fit in the table</translation>
    </message>
    <message>
        <source>выполнено</source>
        <translation>done</translation>
    </message>
    <message>
        <source>датчик не принял</source>
        <translation>the sensor did not accept</translation>
    </message>
    <message>
        <source>датчик не подтвердил</source>
        <translation>the sensor did not confirm</translation>
    </message>
    <message>
        <source>ответ датчика повреждён</source>
        <translation>the sensor&apos;s reply is damaged</translation>
    </message>
    <message>
        <source>порт недоступен</source>
        <translation>the port is unavailable</translation>
    </message>
    <message>
        <source>прервано</source>
        <translation>interrupted</translation>
    </message>
    <message>
        <source>недопустимое значение, ничего не отправлено</source>
        <translation>an unacceptable value, nothing sent</translation>
    </message>
    <message>
        <source>Настройки загружены из %1 и ещё не записаны в датчик: запишите их кнопкой «Установить»</source>
        <translation>Settings loaded from %1 and not yet written to the sensor: write them with «Установить»</translation>
    </message>
    <message>
        <source>Настройки из %1 записаны в датчик</source>
        <translation>The settings from %1 were written to the sensor</translation>
    </message>
    <message>
        <source>Настройки из %1 не записаны: вкладка заполнена настройками датчика</source>
        <translation>The settings from %1 were not written: the tab was filled with the sensor&apos;s settings</translation>
    </message>
    <message>
        <source>Значение &quot;%1&quot; %2: калибровка не записана</source>
        <translation>The value &quot;%1&quot; %2: calibration not written</translation>
    </message>
    <message>
        <source>не целое число</source>
        <translation>is not a whole number</translation>
    </message>
    <message>
        <source>меньше 0</source>
        <translation>is below 0</translation>
    </message>
    <message>
        <source>больше %1</source>
        <translation>is above %1</translation>
    </message>
    <message>
        <source>Восстановление ПО: файл не выбран, ничего не отправлено</source>
        <translation>Firmware restore: no file chosen, nothing sent</translation>
    </message>
    <message>
        <source>не выбран компорт</source>
        <translation>no COM port chosen</translation>
    </message>
    <message>
        <source>%1; ничего не отправлено</source>
        <translation>%1; nothing sent</translation>
    </message>
    <message>
        <source>Таблицу тарирования не удалось отложить (%1): новая таблица в файл восстановления не пишется</source>
        <translation>The taring table could not be set aside (%1): the new table is not written to the recovery file</translation>
    </message>
    <message>
        <source>Файл восстановления таблицы тарирования не записан: %1</source>
        <translation>The taring recovery file was not written: %1</translation>
    </message>
    <message>
        <source>Настройки не сохранены: %1</source>
        <translation>Settings not saved: %1</translation>
    </message>
    <message>
        <source>Запись показаний не начата: %1</source>
        <translation>Recording not started: %1</translation>
    </message>
    <message>
        <source>Запись показаний остановлена: %1</source>
        <translation>Recording stopped: %1</translation>
    </message>
    <message>
        <source>Значение полного</source>
        <translation>The full point&apos;s value</translation>
    </message>
    <message>
        <source>Значение пустого</source>
        <translation>The empty point&apos;s value</translation>
    </message>
</context>
<context>
    <name>tavrin::TaringCertificate</name>
    <message>
        <source>да</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>no</translation>
    </message>
    <message>
        <source>Уровень, %1</source>
        <translation>Level, %1</translation>
    </message>
    <message>
        <source>Литры, л</source>
        <translation>Litres, l</translation>
    </message>
    <message>
        <source>Время</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Стабильно</source>
        <translation>Stable</translation>
    </message>
    <message>
        <source>* Уровень не выше, чем в строке до неё, хотя топливо добавлено: строки %1</source>
        <translation>* Level not above the row before although fuel was added: rows %1</translation>
    </message>
    <message>
        <source>Протокол тарирования топливного бака</source>
        <translation>Fuel tank taring certificate</translation>
    </message>
    <message>
        <source>Дата: %1</source>
        <translation>Date: %1</translation>
    </message>
    <message>
        <source>адрес</source>
        <translation>address</translation>
    </message>
    <message>
        <source>ПО</source>
        <translation>firmware</translation>
    </message>
    <message>
        <source>Транспортное средство</source>
        <translation>Vehicle</translation>
    </message>
    <message>
        <source>Государственный номер</source>
        <translation>Registration number</translation>
    </message>
    <message>
        <source>Номер бака</source>
        <translation>Tank number</translation>
    </message>
    <message>
        <source>Номинальный объём бака, л</source>
        <translation>Nominal tank volume, l</translation>
    </message>
    <message>
        <source>Серийный номер датчика</source>
        <translation>Sensor serial number</translation>
    </message>
    <message>
        <source>Датчик</source>
        <translation>Sensor</translation>
    </message>
    <message>
        <source>Точки калибровки</source>
        <translation>Calibration points</translation>
    </message>
    <message>
        <source>полный %1, пустой %2</source>
        <translation>full %1, empty %2</translation>
    </message>
    <message>
        <source>Техник</source>
        <translation>Technician</translation>
    </message>
    <message>
        <source>Заказчик</source>
        <translation>Customer</translation>
    </message>
    <message>
        <source>Строк в таблице: %1, всего залито %2 л</source>
        <translation>Rows in the table: %1, %2 l poured in all</translation>
    </message>
</context>
<context>
    <name>tavrin::Words</name>
    <message>
        <source>Максимальная</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>Средняя</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>Минимальная</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>Отключена</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Бинарная</source>
        <translation>Binary</translation>
    </message>
    <message>
        <source>Символьная</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Аналоговый</source>
        <translation>Analog</translation>
    </message>
    <message>
        <source>Частотный</source>
        <translation>Frequency</translation>
    </message>
    <message>
        <source>Максимальное показание:</source>
        <translation>Maximum reading:</translation>
    </message>
    <message>
        <source>Минимальное показание:</source>
        <translation>Minimum reading:</translation>
    </message>
    <message>
        <source>Максимальное показание:
(1000 - 4095)</source>
        <translation>Maximum reading:
(1000 - 4095)</translation>
    </message>
    <message>
        <source>Минимальное показание:
(0 - 4094)</source>
        <translation>Minimum reading:
(0 - 4094)</translation>
    </message>
    <message>
        <source>Максимальное показание:
(5 - 20)</source>
        <translation>Maximum reading:
(5 - 20)</translation>
    </message>
    <message>
        <source>Минимальное показание:
(0 - 15)</source>
        <translation>Minimum reading:
(0 - 15)</translation>
    </message>
    <message>
        <source>Максимальное показание:
(100 - 2000)</source>
        <translation>Maximum reading:
(100 - 2000)</translation>
    </message>
    <message>
        <source>Минимальное показание:
(30 - 1900)</source>
        <translation>Minimum reading:
(30 - 1900)</translation>
    </message>
    <message>
        <source>Текущие настройки и сотояние</source>
        <translation>Current settings and state</translation>
    </message>
    <message>
        <source>Установить полный</source>
        <translation>Set full</translation>
    </message>
    <message>
        <source>Установить пустой</source>
        <translation>Set empty</translation>
    </message>
    <message>
        <source>Изменение настроек</source>
        <translation>Change settings</translation>
    </message>
    <message>
        <source>Текущие настройки</source>
        <translation>Current settings</translation>
    </message>
    <message>
        <source> Не найдено начало пакета! формат 3E</source>
        <translation> Packet start not found! Format: 3E</translation>
    </message>
    <message>
        <source>Длина пакета должна быть 48 символов! пример:
3E02F01D6419722000001F43000017580000530080000002</source>
        <translation>The packet must be 48 characters long! Example:
3E02F01D6419722000001F43000017580000530080000002</translation>
    </message>
    <message>
        <source>Строка ответа содержит символы, которые не являются шестнадцатеричными цифрами!</source>
        <translation>The reply string holds characters that are not hexadecimal digits!</translation>
    </message>
    <message>
        <source>Сетевой адрес</source>
        <translation>Network address</translation>
    </message>
    <message>
        <source>Диапазон 1 - 4095</source>
        <translation>Range 1 - 4095</translation>
    </message>
    <message>
        <source>Диапазон 1 - 1023</source>
        <translation>Range 1 - 1023</translation>
    </message>
    <message>
        <source>Не Частотный</source>
        <translation>Not frequency</translation>
    </message>
    <message>
        <source>Термокомпенсация включена</source>
        <translation>Thermal compensation on</translation>
    </message>
    <message>
        <source>Термокомпенсация отключена</source>
        <translation>Thermal compensation off</translation>
    </message>
    <message>
        <source>Фильтрация</source>
        <translation>Filtering</translation>
    </message>
    <message>
        <source>Калибровка &quot;Полный&quot;</source>
        <translation>Calibration &quot;Full&quot;</translation>
    </message>
    <message>
        <source>Калибровка &quot;Пустой&quot;</source>
        <translation>Calibration &quot;Empty&quot;</translation>
    </message>
    <message>
        <source>Режим авто геренрации запущен</source>
        <translation>Automatic data output on</translation>
    </message>
    <message>
        <source>Режим авто геренрации отключен</source>
        <translation>Automatic data output off</translation>
    </message>
    <message>
        <source>ошибка</source>
        <translation>error</translation>
    </message>
</context>
</TS>
