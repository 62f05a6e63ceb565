// SPDX-License-Identifier: GPL-3.0-or-later
// The window in English: the catalogue is complete, the words of the layers below are in
// it, and translated widgets keep the form's Russian values.
#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "app/log_window.h"
#include "app/main_window.h"
#include "connection/console_journal.h"
#include "logic/language.h"
#include "logic/reason_words.h"
#include "support/catalogue.h"
#include "support/link_harness.h"
#include "protocol/addressed/remote.h"
#include "protocol/form_fields.h"
#include "ui/form_model.h"
#include "ui/settings_tab.h"
#include "logic/words.h"

using namespace tavrin;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }


// The reason a `trouble(...)` or `troubleLine(...)` call writes, as a sample: its literals as
// they stand, whatever it fills in as "X". Empty when the call passes a line made elsewhere.
QString sampleReason(QString argument) {
  static const QRegularExpression wrapped(QStringLiteral("std::string\\((\"(?:[^\"\\\\]|\\\\.)*\")\\)"));
  argument.replace(wrapped, QStringLiteral("\\1"));
  QString sample;
  bool literal = false;
  int depth = 0;
  bool filler = false;
  for (qsizetype i = 0; i < argument.size(); ++i) {
    const QChar c = argument[i];
    if (literal) {
      if (c == '\\' && i + 1 < argument.size()) {
        const QChar e = argument[++i];
        sample += e == 'n' ? QChar('\n') : e;
      } else if (c == '"') {
        literal = false;
      } else {
        sample += c;
      }
      continue;
    }
    if (c == '"' && depth == 0) {
      literal = true;
      filler = false;
    } else if (c == '"') {
      // A literal inside a call: part of what that call makes, skipped with it.
      for (++i; i < argument.size() && argument[i] != '"'; ++i)
        if (argument[i] == '\\') ++i;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (c == '+' && depth == 0) {
      filler = false;
    } else if (!c.isSpace() && depth == 0 && !filler) {
      sample += 'X';
      filler = true;
    }
  }
  return sample;
}

// Each `trouble(` / `troubleLine(` call's argument in the program's sources.
QStringList reasonArguments(const QString& root) {
  static const QRegularExpression call(QStringLiteral("\\btrouble(?:Line)?\\((?!\\s*const)"));
  QStringList arguments;
  QDirIterator files(root, {"*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile f(files.next());
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(f.readAll());
    for (auto it = call.globalMatch(text); it.hasNext();) {
      const auto m = it.next();
      int depth = 1;
      bool literal = false;
      qsizetype end = m.capturedEnd();
      for (; end < text.size() && depth > 0; ++end) {
        const QChar c = text[end];
        if (literal) {
          if (c == '\\') ++end;
          else if (c == '"') literal = false;
        } else if (c == '"') {
          literal = true;
        } else if (c == '(') {
          ++depth;
        } else if (c == ')') {
          --depth;
        }
      }
      arguments << text.mid(m.capturedEnd(), end - 1 - m.capturedEnd());
    }
  }
  return arguments;
}

}  // namespace

class TranslationsTest : public QObject {
  Q_OBJECT

  const QString kCatalogue = QFINDTESTDATA("../../translations/tavrin-monitor_en.ts");

 private slots:
  void initTestCase() { QVERIFY(useLanguage(*qApp, "tavrin-monitor", Language::English)); }

  void catalogueIsComplete() {
    int messages = 0;
    const QStringList wrong = test::catalogueFaults(kCatalogue, &messages);
    QVERIFY(messages > 100);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
  }

  // A text wrapped for translation after the catalogue was last brought up to date would
  // stay Russian in an English window.
  void catalogueCoversTheSources() {
    // The same sources as the catalogue's target: the file writer's reasons reach the window,
    // and the certificate speaks its language.
    const auto gaps = test::catalogueGaps(kCatalogue,
                                          {QFINDTESTDATA("../../src/app"), QFINDTESTDATA("../../src/ui"),
                                           QFINDTESTDATA("../../src/logic/file_writer.cpp"),
                                           QFINDTESTDATA("../../src/logic/reason_words.cpp"),
                                           QFINDTESTDATA("../../src/logic/words.cpp"),
                                           QFINDTESTDATA("../../src/report/taring_certificate.cpp")},
                                          QFINDTESTDATA("../../src"));
    if (!gaps) QSKIP("no lupdate here (scripts/setup installs it)");
    QVERIFY2(gaps->isEmpty(), qPrintable("run the tavrin-monitor_lupdate target and translate:\n" + gaps->join('\n')));
  }

  // The texts the window takes from the layers below are listed for translation by hand:
  // one missing from that list would show Russian in an English window.
  void wordsOfTheLayersBelowAreTranslated() {
    QStringList russian;
    for (auto t : kFilterTexts) russian << q(t);
    for (auto t : kGenerationTexts) russian << q(t);
    russian << q(kTypeAnalog) << q(kTypeFrequency);
    for (const auto& c : {kDigitalRangeCaptions, kCurrentRangeCaptions, kFrequencyRangeCaptions})
      russian << q(c.max) << q(c.min);
    russian << q(kFieldInfo[static_cast<std::size_t>(Field::textMaxD)].initial)
            << q(kFieldInfo[static_cast<std::size_t>(Field::textMinD)].initial);
    for (auto t : addressed::kRemoteRequestTypes) russian << q(t);
    using namespace addressed;
    russian << q(kDecodeTitle) << q(kNoStartText) << q(kTooShortText) << q(kNotHexText);
    QStringList untranslated;
    for (const QString& r : russian)
      if (shown(r.toStdString()) == r) untranslated << r;
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join('\n')));
  }

  void decodedLines_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("english");
    QTest::newRow("whole line") << "Термокомпенсация включена" << "Thermal compensation on";
    QTest::newRow("value a word") << "Фильтрация = Средняя" << "Filtering = Medium";
    QTest::newRow("value a number") << "Сетевой адрес = 17" << "Network address = 17";
    QTest::newRow("quoted name") << "Калибровка \"Пустой\" = 4095" << "Calibration \"Empty\" = 4095";
  }
  void decodedLines() {
    QFETCH(QString, line);
    QFETCH(QString, english);
    QCOMPARE(shownLine(line.toStdString()), english);
  }

  // The combo boxes show English; the form, which the drivers, checks and profiles read,
  // keeps the Russian values both ways.
  // The link writes its reasons in Russian (the console keeps them so); the log window and
  // the banner's tooltip show them in English, parts filled in translated in turn.
  void reasonsAreShownInEnglish_data() {
    QTest::addColumn<QString>("russian");
    QTest::addColumn<QString>("english");
    QTest::newRow("lost") << "Связь с датчиком потеряна: датчик не отвечает"
                          << "Connection to the sensor lost: the sensor does not answer";
    QTest::newRow("cut") << "Связь с датчиком потеряна: ответ датчика оборван (3 байт из 16)"
                         << "Connection to the sensor lost: the sensor's reply was cut short (3 bytes of 16)";
    QTest::newRow("unopened") << "Не удалось открыть порт /dev/tavrin-sim-1: такого порта нет (адаптер отключён или имя неверно)"
                              << "Could not open port /dev/tavrin-sim-1: no such port (the adapter is unplugged or the name "
                                 "is wrong)";
    QTest::newRow("group") << "Порт /dev/tavrin-sim-2 не открывается: нет прав доступа: порт открывают члены группы dialout; "
                              "добавьте пользователя в эту группу (sudo usermod -aG dialout $USER) и войдите в систему "
                              "заново"
                           << "Port /dev/tavrin-sim-2 does not open: permission denied: members of the group dialout may open "
                              "the port; add the user to that group (sudo usermod -aG dialout $USER) and log in again";
    // The system's own text, and a port whose name looks like a place, stay as they are.
    QTest::newRow("system") << "Не удалось open %2: Unknown error" << "Не удалось open %2: Unknown error";
    QTest::newRow("odd port") << "Порт %2 недоступен" << "Port %2 is unavailable";
    QTest::newRow("taken") << "Адрес 3 уже занят другим датчиком на линии: параметры не отправлены, адрес не изменён"
                           << "Address 3 is taken by another sensor on the line: settings not sent, address not "
                              "changed";
    QTest::newRow("calibration") << "Пустой больше Полного!" << "Empty is above Full!";
    QTest::newRow("point") << "Значение полного меньше 0: -5, команда не отправлена"
                           << "The full point's value is below 0: -5, command not sent";
    QTest::newRow("held off") << "поиск датчиков на шине: отказано, порт занят (восстановление ПО)"
                              << "bus scan: refused, the port is busy (восстановление ПО)";
    QTest::newRow("lines") << "Датчик не найден. Порты:\n  /dev/pts/3: открыт, не ответил"
                           << "No sensor found. Ports:\n  /dev/pts/3: opened, no answer";
  }
  // A reason written in Russian with no English form would show Russian in an English log.
  void everyReasonWrittenHasAnEnglishForm() {
    QStringList untranslated;
    int reasons = 0;
    for (const QString& argument : reasonArguments(QFINDTESTDATA("../../src"))) {
      const QString sample = sampleReason(argument);
      if (!sample.contains(QRegularExpression(QStringLiteral("[а-яА-Я]")))) continue;
      ++reasons;
      if (reasonShown(sample) == sample) untranslated << sample;
    }
    // Guards the reading of the sources: a change of their form must not leave nothing checked.
    QVERIFY(reasons > 20);
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join('\n')));
  }

  void reasonsAreShownInEnglish() {
    QFETCH(QString, russian);
    QFETCH(QString, english);
    QCOMPARE(reasonShown(russian), english);
  }

  void logAndTooltipSpeakEnglishFramesStayAsTheyAre() {
    const std::string missing = "/tmp/tavrin-test-no-such-port";
    test::LinkHarness h({missing});
    MainWindow window(h.model, *h.link);
    QVERIFY(!h.connect());
    QVERIFY(h.waitFor([&] { return !window.lastReason().isEmpty(); }));
    const QString tooltip = window.lastReason();
    QVERIFY2(tooltip.contains(QString::fromStdString("Port " + missing + " does not open: no such port")),
             qPrintable(tooltip));
    QVERIFY2(tooltip.contains("No COM ports available"), qPrintable(tooltip));
    QVERIFY2(!tooltip.contains(QRegularExpression("[а-яА-Я]")), qPrintable(tooltip));

    h.link->consoleLine("answer = 3E11064F0A1B");
    h.link->consoleLine("Текущий уровень = 812 N");
    LogWindow log(h.link->journal());
    log.takeNewLines();
    const QString text = log.text();
    QVERIFY2(text.contains("No COM ports available"), qPrintable(text));
    QVERIFY(!text.contains("Нет доступных COM портов"));
    QVERIFY(text.contains("answer = 3E11064F0A1B"));
    QVERIFY(text.contains("Текущий уровень = 812 N"));
  }

  void translatedWidgetsKeepTheFormsValues() {
    FormModel model;
    SettingsTab tab(model, {});
    auto* filter = tab.findChild<QComboBox*>("option");
    QVERIFY(filter);
    QCOMPARE(filter->currentText(), QString("Maximum"));
    const int medium = filter->findText("Medium");
    QVERIFY(medium >= 0);
    filter->setCurrentIndex(medium);
    emit filter->activated(medium);
    QCOMPARE(model.text(Field::varS), QString("Средняя"));
    model.setText(Field::varS, "Отключена");
    QCOMPARE(filter->currentText(), QString("Off"));

    // A pick of the analog output type reaches the form, and the captions it sets, in Russian.
    tab.changeintrf(SensorKind::PagedAnalog);
    auto* type = tab.findChild<QComboBox*>("optionTypeA");
    const int frequency = type->findText("Frequency");
    QVERIFY(frequency >= 0);
    type->setCurrentIndex(frequency);
    emit type->activated(frequency);
    QCOMPARE(model.text(Field::varTypeA), QString("Частотный"));
    QCOMPARE(model.text(Field::textMaxD), q(kFrequencyRangeCaptions.max));
    QCOMPARE(tab.findChild<QLabel*>("textMaxD")->text(), QString("Maximum reading:\n(100 - 2000)"));
    QCOMPARE(tab.findChild<QPushButton*>("btnInstall")->text(), QString("Write"));
  }
};

QTEST_MAIN(TranslationsTest)
#include "test_translations.moc"
