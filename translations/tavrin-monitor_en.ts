<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>tavrin-monitor options</name>
    <message>
        <source>не удаётся открыть файл журнала %1: %2</source>
        <translation>cannot open the log file %1: %2</translation>
    </message>
    <message>
        <source>не удаётся запустить демо-датчик</source>
        <translation>cannot start the demo sensor</translation>
    </message>
    <message>
        <source>неизвестный параметр: %1</source>
        <translation>unknown option: %1</translation>
    </message>
    <message>
        <source>лишний аргумент: %1</source>
        <translation>unexpected argument: %1</translation>
    </message>
    <message>
        <source>--port: нужно имя порта</source>
        <translation>--port needs a port name</translation>
    </message>
    <message>
        <source>--demo: нужен один из видов: %1</source>
        <translation>--demo needs one of: %1</translation>
    </message>
    <message>
        <source>--log: нужно имя файла</source>
        <translation>--log needs a file name</translation>
    </message>
    <message>
        <source>--record: нужно имя файла</source>
        <translation>--record needs a file name</translation>
    </message>
    <message>
        <source>--lang: нужен en или ru</source>
        <translation>--lang needs en or ru</translation>
    </message>
    <message>
        <source>--firmware-image: нужно имя файла</source>
        <translation>--firmware-image needs a file name</translation>
    </message>
    <message>
        <source>Использование: tavrin-monitor [параметры]
Настраивает и проверяет ёмкостные датчики уровня топлива через последовательный порт.

  --port ИМЯ     сначала пробовать при поиске этот порт (можно несколько раз); для
                 виртуальных портов и необычных имён устройств
  --no-scan      искать и показывать только порты, названные в --port (и порт
                 демо-датчика), но не порты самого компьютера
  --demo ВИД     запустить внутри программы имитацию датчика и сразу искать её
                 (пробуются только её порт и порты из --port); ВИД: addressed,
                 digital или analog. ВИД bootloader запускает вместо этого датчик,
                 ждущий в загрузчике: его порт выбран на вкладке сервиса, можно
                 нажать &quot;Восстановить ПО&quot; с сервисным паролем; по просьбе
                 переподключить демо-датчик выключается и включается.
                 ВИД bus ставит на одну линию три датчика Addressed (адреса 3, 17
                 и 200) и открывает поиск датчиков на шине
  --log ФАЙЛ     также дописывать строки консоли с отметкой времени в ФАЙЛ
  --record ФАЙЛ  дописывать в ФАЙЛ по строке CSV на каждое принятое показание
                 (время со смещением, вид, адрес, уровень, единица, процент,
                 температура, CNT, стабилизация), сразу на диск
  --firmware-image ФАЙЛ
                 программа датчика (42 x 128 байт), которую пишет
                 &quot;Восстановить ПО&quot;; без него сборка без программы спросит файл
  --reset-settings
                 забыть запомненное прежними запусками (скорость подключения,
                 выбранный порт, отрезок графика, папки окон выбора файла) и начать
  --lang ЯЗЫК    язык окна и этих строк: en (английский) или ru (русский); без
                 него язык локали (LANG); окно по-русски там, где перевода нет
  --help         показать этот текст
  --version      показать версию

Принимаются и параметры самой Qt, например -platform offscreen или -style Fusion.
</source>
        <translation>Usage: tavrin-monitor [options]
Configures and checks capacitive fuel-level sensors over a serial port.

  --port NAME    try this port first when searching (repeatable); for virtual
                 ports and unusual device names
  --no-scan      search and list only the ports named with --port (and the demo
                 sensor&apos;s), never the machine&apos;s own
  --demo KIND    start a simulated sensor inside the program and search for it at
                 once (only its port and those named with --port are tried); KIND
                 is addressed, digital or analog. KIND bootloader starts
                 a sensor waiting in its bootloader instead: its port is chosen on
                 the service tab, ready for &quot;Восстановить ПО&quot; with the service
                 password; asked to reconnect, the demo sensor is power-cycled.
                 KIND bus puts three Addressed sensors on one line (addresses 3, 17
                 and 200) and opens the bus scan
  --log FILE     also append the console lines, time-stamped, to FILE
  --record FILE  append one CSV row per accepted reading to FILE (time with its
                 offset, kind, address, level, unit, percent, temperature, CNT,
                 stabilised), flushed at once
  --firmware-image FILE
                 the sensor program (42 x 128 bytes) that &quot;Восстановить ПО&quot; writes;
                 without it a build that carries no program asks for the file
  --reset-settings
                 forget what earlier runs remembered (connecting speed, fixed
                 port, graph span, folders of the file dialogs), then start
  --lang LANGUAGE
                 the language of the window and of these lines: en (English) or ru
                 (Russian); without it the locale&apos;s (LANG), where the window is
                 Russian and these lines English if there is no translation
  --help         show this text
  --version      show the version

Qt&apos;s own options are accepted too, for example -platform offscreen or -style Fusion.
</translation>
    </message>
</context>
<context>
    <name>tavrin::Banner</name>
    <message>
        <source>нет подключения</source>
        <translation>not connected</translation>
    </message>
    <message>
        <source>Подключен</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>Параметры
установлены</source>
        <translation>Settings
written</translation>
    </message>
    <message>
        <source>Некорректный
параметр</source>
        <translation>Invalid
parameter</translation>
    </message>
    <message>
        <source>Cтабилизация</source>
        <translation>Stabilizing</translation>
    </message>
    <message>
        <source>Стабилизирован</source>
        <translation>Stabilized</translation>
    </message>
    <message>
        <source>Переподключите
устройство</source>
        <translation>Reconnect
the device</translation>
    </message>
    <message>
        <source>Ожидайте</source>
        <translation>Please wait</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Подключите
устройство</source>
        <translation>Connect
the device</translation>
    </message>
    <message>
        <source>Отключите
устройство</source>
        <translation>Disconnect
the device</translation>
    </message>
    <message>
        <source>Некорректный
пароль</source>
        <translation>Wrong
password</translation>
    </message>
    <message>
        <source>Нет доступных
COM портов</source>
        <translation>No COM ports
available</translation>
    </message>
    <message>
        <source>Смена сетевого
адреса</source>
        <translation>Changing the
network address</translation>
    </message>
    <message>
        <source>Нет подключения</source>
        <translation>Not connected</translation>
    </message>
</context>
<context>
    <name>tavrin::BusScanDialog</name>
    <message>
        <source>Поиск датчиков на шине</source>
        <translation>Bus scan</translation>
    </message>
    <message>
        <source>Адрес</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Версия ПО</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>Уровень</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>Температура</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>Подключить</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Адрес %1</source>
        <translation>Address %1</translation>
    </message>
    <message>
        <source>Шум или два датчика на адресе %1</source>
        <translation>Noise or two sensors at address %1</translation>
    </message>
    <message>
        <source>Идёт поиск устройства: поиск на шине не начат</source>
        <translation>A device search is running: the bus scan did not start</translation>
    </message>
    <message>
        <source>Нет порта для поиска</source>
        <translation>No port to scan</translation>
    </message>
    <message>
        <source>Порт не открылся</source>
        <translation>The port did not open</translation>
    </message>
    <message>
        <source>Порт недоступен</source>
        <translation>Port unavailable</translation>
    </message>
    <message>
        <source>Остановлено</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>Поиск завершён</source>
        <translation>Scan finished</translation>
    </message>
    <message>
        <source>: найдено датчиков: %1</source>
        <translation>: sensors found: %1</translation>
    </message>
    <message>
        <source>; на линии датчик со страничным протоколом</source>
        <translation>; a paged-protocol sensor is on the line</translation>
    </message>
    <message>
        <source>Порт занят: поиск на шине не начат</source>
        <translation>Port busy: the bus scan did not start</translation>
    </message>
    <message>
        <source>Поиск…</source>
        <translation>Scanning…</translation>
    </message>
    <message>
        <source>; не ответили адресов: %1 после проходов: %2</source>
        <translation>; %1 addresses stayed silent after %2 passes</translation>
    </message>
    <message>
        <source> мс</source>
        <translation> ms</translation>
    </message>
    <message>
        <source>Сколько ждать ответа сверх времени передачи. Адаптеру USB, который задерживает ответы, нужно больше.</source>
        <translation>How long to wait for a reply beyond its transfer time. A USB adapter that holds replies back needs more.</translation>
    </message>
    <message>
        <source>Запас окна тишины:</source>
        <translation>Silence window margin:</translation>
    </message>
    <message>
        <source>Сколько раз спросить адрес, который молчит.</source>
        <translation>How many times to ask an address that stays silent.</translation>
    </message>
    <message>
        <source>Проходов:</source>
        <translation>Passes:</translation>
    </message>
    <message>
        <source>Искать</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>Поиск останавливается: подключение к адресу %1</source>
        <translation>Stopping the scan: connecting to address %1</translation>
    </message>
</context>
<context>
    <name>tavrin::CalibrationTab</name>
    <message>
        <source>Полный:</source>
        <translation>Full:</translation>
    </message>
    <message>
        <source>Установить</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>Пустой:</source>
        <translation>Empty:</translation>
    </message>
    <message>
        <source>Редактировать</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Длина:</source>
        <translation>Length:</translation>
    </message>
    <message>
        <source>Рассчитать</source>
        <translation>Calculate</translation>
    </message>
</context>
<context>
    <name>tavrin::FileWriter</name>
    <message>
        <source>Это папка, а не файл.</source>
        <translation>This is a folder, not a file.</translation>
    </message>
    <message>
        <source>Это канал (FIFO), а не файл.</source>
        <translation>This is a pipe (FIFO), not a file.</translation>
    </message>
    <message>
        <source>Это устройство, а не файл.</source>
        <translation>This is a device, not a file.</translation>
    </message>
    <message>
        <source>Это не обычный файл.</source>
        <translation>This is not a regular file.</translation>
    </message>
    <message>
        <source>Папка не существует.</source>
        <translation>The folder does not exist.</translation>
    </message>
    <message>
        <source>Нет прав на запись в эту папку или в этот файл.</source>
        <translation>No permission to write to this folder or file.</translation>
    </message>
    <message>
        <source>Запись прервана: диск заполнен, файл слишком велик или носитель извлечён.</source>
        <translation>Writing stopped: the disk is full, the file is too large or the drive was removed.</translation>
    </message>
    <message>
        <source>Папка не принимает новых файлов; прежний файл оставлен как был.</source>
        <translation>The folder takes no new files; the earlier file is left as it was.</translation>
    </message>
    <message>
        <source>Не удалось заменить прежний файл новым.</source>
        <translation>Could not replace the earlier file with the new one.</translation>
    </message>
    <message>
        <source>Файл не открыт.</source>
        <translation>The file is not open.</translation>
    </message>
</context>
<context>
    <name>tavrin::GraphWindow</name>
    <message>
        <source>График показаний</source>
        <translation>Readings graph</translation>
    </message>
    <message>
        <source>Уровень</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>Температура, °C</source>
        <translation>Temperature, °C</translation>
    </message>
    <message>
        <source>5 мин</source>
        <translation>5 min</translation>
    </message>
    <message>
        <source>30 мин</source>
        <translation>30 min</translation>
    </message>
    <message>
        <source>Вся сессия</source>
        <translation>Whole session</translation>
    </message>
    <message>
        <source>Пауза</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>  уровень %1</source>
        <translation>  level %1</translation>
    </message>
    <message>
        <source>  температура %1 °C</source>
        <translation>  temperature %1 °C</translation>
    </message>
    <message>
        <source>  стабилизирован</source>
        <translation>  stabilized</translation>
    </message>
    <message>
        <source>Сохранить график</source>
        <translation>Save the graph</translation>
    </message>
    <message>
        <source>график.png</source>
        <translation>graph.png</translation>
    </message>
    <message>
        <source>показания.csv</source>
        <translation>readings.csv</translation>
    </message>
    <message>
        <source>Снимок графика не получился.</source>
        <translation>The picture of the graph could not be made.</translation>
    </message>
    <message>
        <source>График не сохранён: %1</source>
        <translation>The graph was not saved: %1</translation>
    </message>
    <message>
        <source>Время, ч:мин:с</source>
        <translation>Time, h:min:s</translation>
    </message>
    <message>
        <source>Температура</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>Показания стабильны</source>
        <translation>Reading stable</translation>
    </message>
    <message>
        <source>Уровень, %1</source>
        <translation>Level, %1</translation>
    </message>
</context>
<context>
    <name>tavrin::LogWindow</name>
    <message>
        <source>Журнал</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Сохранить…</source>
        <translation>Save…</translation>
    </message>
    <message>
        <source>Сохранить журнал</source>
        <translation>Save the log</translation>
    </message>
    <message>
        <source>Текст (*.txt)</source>
        <translation>Text (*.txt)</translation>
    </message>
    <message>
        <source>Журнал не сохранён: %1</source>
        <translation>The log was not saved: %1</translation>
    </message>
    <message>
        <source>журнал.txt</source>
        <translation>log.txt</translation>
    </message>
    <message>
        <source>Только причины</source>
        <translation>Reasons only</translation>
    </message>
    <message>
        <source>Всё, кроме кадров</source>
        <translation>All but frames</translation>
    </message>
    <message>
        <source>Всё</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Поиск</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Показывать:</source>
        <translation>Show:</translation>
    </message>
</context>
<context>
    <name>tavrin::MainWindow</name>
    <message>
        <source>Программное обеспечение(ПО)Универсальный конфигуратор датчиков уровня топлива разработано компанией Tavrin Данное ПО предназначено для проверки работоспособности и настройки датчиков уровня топлива. Конфигуратор является универсальным – совместим с датчиками уровня топлива различных производителей.</source>
        <translation>The universal fuel-level sensor configurator is made by Tavrin. It checks that fuel-level sensors work and sets them up. The configurator is universal – it works with fuel-level sensors of various makers.</translation>
    </message>
    <message>
        <source>Восстановление ПО</source>
        <translation>Firmware restore</translation>
    </message>
    <message>
        <source>Идёт запись ПО в датчик. Прервать восстановление?
Датчик останется в загрузчике, восстановление можно повторить.</source>
        <translation>The firmware is being written to the sensor. Stop the restore?
The sensor will stay in its bootloader; the restore can be repeated.</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Калибровка</source>
        <translation>Calibration</translation>
    </message>
    <message>
        <source>Тарирование</source>
        <translation>Taring</translation>
    </message>
    <message>
        <source>Сервис</source>
        <translation>Service</translation>
    </message>
    <message>
        <source>Запись показаний</source>
        <translation>Recording readings</translation>
    </message>
    <message>
        <source>Запись показаний остановлена: %1</source>
        <translation>Recording of readings stopped: %1</translation>
    </message>
    <message>
        <source>&amp;Настройка</source>
        <translation>&amp;Setup</translation>
    </message>
    <message>
        <source>&amp;Скорость COM подключения</source>
        <translation>&amp;COM connection speed</translation>
    </message>
    <message>
        <source>Поиск датчиков на шине…</source>
        <translation>Scan the bus for sensors…</translation>
    </message>
    <message>
        <source>Сохранить настройки датчика…</source>
        <translation>Save sensor settings…</translation>
    </message>
    <message>
        <source>Загрузить настройки…</source>
        <translation>Load settings…</translation>
    </message>
    <message>
        <source>График показаний…</source>
        <translation>Readings graph…</translation>
    </message>
    <message>
        <source>Записывать показания в файл…</source>
        <translation>Record readings to a file…</translation>
    </message>
    <message>
        <source>Записывать показания в файл</source>
        <translation>Record readings to a file</translation>
    </message>
    <message>
        <source>показания.csv</source>
        <translation>readings.csv</translation>
    </message>
    <message>
        <source>&amp;Справка</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;О программе</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Поиск устройства</source>
        <translation>Find device</translation>
    </message>
    <message>
        <source>Журнал…</source>
        <translation>Log…</translation>
    </message>
    <message>
        <source>Продолжить</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Тарирование: ждать стабилизации</source>
        <translation>Taring: wait for stabilisation</translation>
    </message>
    <message>
        <source>Протокол тарирования…</source>
        <translation>Taring certificate…</translation>
    </message>
</context>
<context>
    <name>tavrin::ProfileActions</name>
    <message>
        <source>Сохранить настройки датчика</source>
        <translation>Save sensor settings</translation>
    </message>
    <message>
        <source>Загрузить настройки</source>
        <translation>Load settings</translation>
    </message>
    <message>
        <source>Настройки датчика (*.json)</source>
        <translation>Sensor settings (*.json)</translation>
    </message>
    <message>
        <source>настройки.json</source>
        <translation>settings.json</translation>
    </message>
    <message>
        <source>Датчик не подключен: сохранять нечего.</source>
        <translation>No sensor is connected: nothing to save.</translation>
    </message>
    <message>
        <source>Датчик ещё не сообщил своих настроек.</source>
        <translation>The sensor has not reported its settings yet.</translation>
    </message>
    <message>
        <source>Настройки не сохранены: %1</source>
        <translation>Settings not saved: %1</translation>
    </message>
    <message>
        <source>Файл не загружен: %1</source>
        <translation>File not loaded: %1</translation>
    </message>
    <message>
        <source>Настройки для датчика %1: сначала подключите датчик.</source>
        <translation>Settings for %1 sensors: connect the sensor first.</translation>
    </message>
    <message>
        <source>Настройки для датчика %1, а подключен датчик %2: не загружены.</source>
        <translation>Settings for %1 sensors, but the sensor connected is %2: not loaded.</translation>
    </message>
    <message>
        <source>Настройки не загружены: %1</source>
        <translation>Settings not loaded: %1</translation>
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
    <name>tavrin::RestoreProgram</name>
    <message>
        <source>Восстановление ПО</source>
        <translation>Firmware restore</translation>
    </message>
    <message>
        <source>Файл ПО датчика</source>
        <translation>Sensor firmware file</translation>
    </message>
    <message>
        <source>Образ ПО (*.bin)</source>
        <translation>Firmware image (*.bin)</translation>
    </message>
    <message>
        <source>Не удалось прочитать файл %1: %2</source>
        <translation>Could not read the file %1: %2</translation>
    </message>
    <message>
        <source>Файл %1 не является образом ПО: нужно ровно %2 байт (42 x 128), в файле %3</source>
        <translation>The file %1 is no firmware image: it must be exactly %2 bytes (42 x 128), the file has %3</translation>
    </message>
    <message>
        <source>больше</source>
        <translation>more</translation>
    </message>
</context>
<context>
    <name>tavrin::ServiceTab</name>
    <message>
        <source>Удаленное конфигурирование</source>
        <translation>Remote configuration</translation>
    </message>
    <message>
        <source>Установленный сетевой адрес:</source>
        <translation>Current network address:</translation>
    </message>
    <message>
        <source>Тип запроса:</source>
        <translation>Request type:</translation>
    </message>
    <message>
        <source>Установить</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>Обновить</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Пароль:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Строка запроса:</source>
        <translation>Request string:</translation>
    </message>
    <message>
        <source>Восстановить ПО</source>
        <translation>Restore firmware</translation>
    </message>
    <message>
        <source>Создать запрос</source>
        <translation>Create request</translation>
    </message>
    <message>
        <source>Строка ответа :</source>
        <translation>Reply string:</translation>
    </message>
    <message>
        <source>Декодирование</source>
        <translation>Decode</translation>
    </message>
    <message>
        <source>Уровень:</source>
        <translation>Level:</translation>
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
        <source>термокомпенсация</source>
        <translation>thermal compensation</translation>
    </message>
    <message>
        <source>режим ген. данных</source>
        <translation>data output mode</translation>
    </message>
    <message>
        <source>Фильтрация:</source>
        <translation>Filtering:</translation>
    </message>
</context>
<context>
    <name>tavrin::SettingsTab</name>
    <message>
        <source>Сетевой адрес:</source>
        <translation>Address:</translation>
    </message>
    <message>
        <source>Диапазон показаний от 1 до 4095</source>
        <translation>Reading range 1 to 4095</translation>
    </message>
    <message>
        <source>Диапазон показаний от 1 до 1023</source>
        <translation>Reading range 1 to 1023</translation>
    </message>
    <message>
        <source>термокомпенсация</source>
        <translation>thermal compensation</translation>
    </message>
    <message>
        <source>частотный</source>
        <translation>frequency</translation>
    </message>
    <message>
        <source>Режим самостоятельной генерации данных</source>
        <translation>Automatic data output</translation>
    </message>
    <message>
        <source>Фильтрация:</source>
        <translation>Filtering:</translation>
    </message>
    <message>
        <source>Тип выходного сигнала:</source>
        <translation>Output signal:</translation>
    </message>
    <message>
        <source>Режим генерации данных:</source>
        <translation>Data output mode:</translation>
    </message>
    <message>
        <source>Интервал генерации данных:</source>
        <translation>Output interval:</translation>
    </message>
    <message>
        <source>Резистор подтяжки</source>
        <translation>Pull-up resistor</translation>
    </message>
    <message>
        <source>Скорость COM:</source>
        <translation>COM speed:</translation>
    </message>
    <message>
        <source>Установить</source>
        <translation>Write</translation>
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
    <message>
        <source>адрес</source>
        <translation>address</translation>
    </message>
    <message>
        <source>ПО</source>
        <translation>firmware</translation>
    </message>
</context>
<context>
    <name>tavrin::TaringReportDialog</name>
    <message>
        <source>Протокол тарирования</source>
        <translation>Taring certificate</translation>
    </message>
    <message>
        <source>Таблица: строк %1, %2 л</source>
        <translation>Table: %1 rows, %2 l</translation>
    </message>
    <message>
        <source>Транспортное средство:</source>
        <translation>Vehicle:</translation>
    </message>
    <message>
        <source>Государственный номер:</source>
        <translation>Registration number:</translation>
    </message>
    <message>
        <source>Номер бака:</source>
        <translation>Tank number:</translation>
    </message>
    <message>
        <source>Номинальный объём бака, л:</source>
        <translation>Nominal tank volume, l:</translation>
    </message>
    <message>
        <source>Серийный номер датчика:</source>
        <translation>Sensor serial number:</translation>
    </message>
    <message>
        <source>Техник:</source>
        <translation>Technician:</translation>
    </message>
    <message>
        <source>Заказчик:</source>
        <translation>Customer:</translation>
    </message>
    <message>
        <source>Сохранить…</source>
        <translation>Save…</translation>
    </message>
    <message>
        <source>Сохранение протокола тарирования</source>
        <translation>Save the taring certificate</translation>
    </message>
    <message>
        <source>протокол-тарирования-%1.pdf</source>
        <translation>taring-certificate-%1.pdf</translation>
    </message>
    <message>
        <source>Протокол тарирования не записан: %1</source>
        <translation>The taring certificate was not written: %1</translation>
    </message>
    <message>
        <source>Протокол тарирования записан:
%1
%2</source>
        <translation>The taring certificate was written:
%1
%2</translation>
    </message>
</context>
<context>
    <name>tavrin::TaringTab</name>
    <message>
        <source>Литры</source>
        <translation>Litres</translation>
    </message>
    <message>
        <source>Порция:</source>
        <translation>Portion:</translation>
    </message>
    <message>
        <source>Начать</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Добавить</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Сохранение таблицы калибровки датчика уровня топлива</source>
        <translation>Save the calibration table of the fuel-level sensor</translation>
    </message>
    <message>
        <source>Не удалось записать файл %1
%2</source>
        <translation>Could not write the file %1
%2</translation>
    </message>
    <message>
        <source>неизвестно</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>да</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>no</translation>
    </message>
    <message>
        <source>Время: %1</source>
        <translation>Time: %1</translation>
    </message>
    <message>
        <source>Стабильно: %1</source>
        <translation>Stable: %1</translation>
    </message>
    <message>
        <source>Датчик: %1</source>
        <translation>Sensor: %1</translation>
    </message>
    <message>
        <source>Уровень не выше, чем в строке до неё</source>
        <translation>Level not above the row before</translation>
    </message>
    <message>
        <source>неизвестен</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>Таблица тарирования от %1 не сохранена: строк %2, %3 л, датчик %4.
Продолжить её?</source>
        <translation>The taring table of %1 was not saved: %2 rows, %3 l, sensor %4.
Continue it?</translation>
    </message>
    <message>
        <source>адрес</source>
        <translation>address</translation>
    </message>
    <message>
        <source>ПО</source>
        <translation>firmware</translation>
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
