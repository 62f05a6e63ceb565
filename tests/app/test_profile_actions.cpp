// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the connected sensor's settings to a profile and loading a profile into the settings
// tab, against a simulated sensor: what the file holds, what the tab shows, and what is
// refused with a message naming why.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/profile_actions.h"
#include "logic/profile.h"
#include "sim/addressed_sensor.h"
#include "support/link_harness.h"
#include "support/unwritable_place.h"

using namespace tavrin;

namespace {
QString write(const QTemporaryDir& dir, const QByteArray& json) {
  const QString path = dir.filePath("p.json");
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(json);
  return path;
}
}  // namespace

class ProfileActionsTest : public QObject {
  Q_OBJECT

  struct Rig {
    sim::AddressedSensor sensor{1, 195};
    std::unique_ptr<test::LinkHarness> h;
    std::unique_ptr<ProfileActions> profiles;
    QStringList told;
    bool start() {
      sensor.setMode(0x8A);  // thermal compensation off, medium filter
      if (!sensor.start()) return false;
      h = std::make_unique<test::LinkHarness>(std::vector<std::string>{sensor.portName()});
      profiles = std::make_unique<ProfileActions>(*h->link, h->model, nullptr);
      profiles->tell = [this](const QString&, const QString& text) { told << text; };
      return true;
    }
  };

 private slots:
  void saveThenLoadIntoTheSettingsTab() {
    Rig r;
    QVERIFY(r.start());
    QTemporaryDir dir;
    const QString path = dir.filePath("sensor.json");
    QVERIFY(!r.profiles->saveTo(path));  // nothing connected yet
    QCOMPARE(r.told.size(), 1);
    QVERIFY(r.h->connect());
    QVERIFY(r.h->waitFor([&] { return r.h->field(Field::varS) == "Средняя"; }));
    QVERIFY(r.profiles->saveTo(path));
    const ProfileRead read = loadProfile(path);
    QVERIFY(read.profile);
    QCOMPARE(read.profile->kind, SensorKind::Addressed);
    QCOMPARE(read.profile->firmware, std::optional<int>(195));
    const std::vector<Assignment> expected = {{Field::varD, "1"}, {Field::varT, "0"}, {Field::varFrequency, "0"},
                                              {Field::varG, "0"}, {Field::varS, "Средняя"}};
    QCOMPARE(read.profile->settings, expected);

    // Typed over, then loaded back: the tab shows the profile; the sensor is not written.
    r.h->model.set(Field::varS, "Отключена");
    r.h->model.set(Field::varT, "1");
    r.sensor.clearReceived();
    QVERIFY(r.profiles->loadFrom(path));
    QCOMPARE(r.h->field(Field::varS), std::string("Средняя"));
    QCOMPARE(r.h->field(Field::varT), std::string("0"));
    for (const auto& f : r.sensor.received()) QVERIFY(f.size() < 3 || f[2] != 0xF2);
    // Until "Установить" sets them, the banner's tooltip says they are not on the sensor.
    const auto lastReason = [&] {
      const auto reason = r.h->link->journal().lastReason();
      return reason ? reason->text.toStdString() : std::string();
    };
    QCOMPARE(lastReason(), "Настройки загружены из " + path.toStdString() +
                               " и ещё не записаны в датчик: запишите их кнопкой «Установить»");
    r.h->pressInstall();
    QVERIFY(r.h->waitFor([&] { return lastReason() == "Настройки из " + path.toStdString() + " записаны в датчик"; }));
  }

  // A place that cannot take the profile: the earlier one (or the FIFO, the device) stays as
  // it was and nothing says it was saved.
  void failedSaveLeavesWhatWasThere_data() { test::UnwritablePlace::addRows(); }
  void failedSaveLeavesWhatWasThere() {
    TAVRIN_UNWRITABLE_PLACE(place, "tank.json");
    Rig r;
    QVERIFY(r.start());
    QVERIFY(r.h->connect());
    QVERIFY(r.h->waitFor([&] { return r.h->field(Field::varS) == "Средняя"; }));
    QVERIFY(!place.attempt([&](const QString& path) { return r.profiles->saveTo(path); }));
    QCOMPARE(r.told.size(), 1);
    QVERIFY2(r.told[0].startsWith("Настройки не сохранены: ") && r.told[0].contains(reason), qPrintable(r.told[0]));
    QVERIFY(!r.h->hasLine("Настройки датчика сохранены"));
    QCOMPARE(place.damage(), QString());
  }

  void refusedProfilesLeaveTheTabAsItWas_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("why");
    QTest::newRow("another kind")
        << QByteArray(R"({"format":"tavrin-monitor-profile","version":1,"kind":"PagedDigital","settings":{"varS":"Средняя"}})")
        << "Настройки для датчика PagedDigital, а подключен датчик Addressed";
    QTest::newRow("a value the write would not take")
        << QByteArray(R"({"format":"tavrin-monitor-profile","version":1,"kind":"Addressed","settings":{"varS":"Средняя","varFrequency":"1","varG":"1"}})")
        << "varFrequency=1 and varG=1 refused";
    QTest::newRow("damaged") << QByteArray("{\"format\":\"tavrin-monitor-pro") << "not a settings profile";
  }
  void refusedProfilesLeaveTheTabAsItWas() {
    QFETCH(QByteArray, json);
    QFETCH(QString, why);
    Rig r;
    QVERIFY(r.start());
    QVERIFY(r.h->connect());
    QVERIFY(r.h->waitFor([&] { return r.h->field(Field::varS) == "Средняя"; }));
    r.h->model.set(Field::varS, "Отключена");
    QTemporaryDir dir;
    QVERIFY(!r.profiles->loadFrom(write(dir, json)));
    QCOMPARE(r.told.size(), 1);
    QVERIFY2(r.told.front().contains(why), qPrintable(r.told.front()));
    QCOMPARE(r.h->field(Field::varS), std::string("Отключена"));
  }
};

QTEST_MAIN(ProfileActionsTest)
#include "test_profile_actions.moc"
