// SPDX-License-Identifier: GPL-3.0-or-later
// The window in English: the catalogue is complete, the words of the layers below are in
// it, and translated widgets keep the form's Russian values.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "logic/language.h"
#include "support/catalogue.h"
#include "protocol/addressed/remote.h"
#include "protocol/form_fields.h"
#include "ui/form_model.h"
#include "ui/settings_tab.h"
#include "ui/words.h"

using namespace tavrin;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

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
