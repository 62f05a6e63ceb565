// SPDX-License-Identifier: GPL-3.0-or-later
// Profiles through tavrin-cli against the simulated sensors of each kind: a sensor's settings
// saved and written onto a second sensor send the same frames as the same settings typed by
// hand; a profile of another kind and a damaged file are refused; apply reports per sensor.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "sim/addressed_sensor.h"
#include "sim/bus_line.h"
#include "sim/paged_sensor.h"
#include "support/process_run.h"

using namespace tavrin;

namespace {

test::Run cli(QStringList args, const std::string& port = {}) {
  // Always --no-scan and named ports: the machine's own ports are never tried.
  args << "--no-scan";
  if (!port.empty()) args << "--port" << QString::fromStdString(port);
  QProcess p;
  p.start(TAVRIN_CLI_PATH, args);
  return test::finish(p, 120000);
}

std::unique_ptr<sim::PtyDevice> sensorOf(const QString& kind) {
  if (kind == "addressed") return std::make_unique<sim::AddressedSensor>(1, 195);
  return sim::makeDemoPagedSensor(kind == "digital" ? sim::PagedSensor::Variant::Digital : sim::PagedSensor::Variant::Analog);
}

// The frames that write settings: the Addressed settings write and address change, the
// paged page writes.
std::vector<Bytes> writes(const sim::PtyDevice& d) {
  std::vector<Bytes> out;
  for (const auto& f : d.received())
    if (f.size() > 3 && (f[2] == 0xF2 || f[2] == 0xFB || f[2] == 0x22)) out.push_back(f);
  return out;
}

QString saveTo(const QTemporaryDir& dir, const QString& name, const QByteArray& json) {
  const QString path = dir.filePath(name);
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(json);
  return path;
}

}  // namespace

class CliProfileTest : public QObject {
  Q_OBJECT

 private slots:
  void roundTrip_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("changes");  // made on the first sensor by hand
    QTest::newRow("addressed") << "addressed" << QStringList{"varS=Средняя", "varT=0", "varD=0"};
    QTest::newRow("digital") << "digital" << QStringList{"varS=Минимальная", "varMaxD=3000", "varAutoGenType=Бинарная"};
    QTest::newRow("analog, frequency output")
        << "analog" << QStringList{"varTypeA=Частотный", "varMinD=100", "varMaxD=1500", "varRez=1"};
    QTest::newRow("analog, current output") << "analog" << QStringList{"varS=Минимальная", "varMinD=5", "varMaxD=15"};
  }
  void roundTrip() {
    QFETCH(QString, kind);
    QFETCH(QStringList, changes);
    QTemporaryDir dir;
    auto first = sensorOf(kind), second = sensorOf(kind), third = sensorOf(kind);
    QVERIFY(first->start() && second->start() && third->start());
    QCOMPARE(cli(QStringList{"settings", "set"} + changes, first->portName()).exitCode, 0);

    const auto saved = cli({"settings", "get", "--json"}, first->portName());
    QCOMPARE(saved.exitCode, 0);
    const QJsonObject profile = QJsonDocument::fromJson(saved.out.toUtf8()).object();
    QCOMPARE(profile["format"].toString(), QString("tavrin-monitor-profile"));
    QVERIFY(!profile["settings"].toObject().contains("valueIP"));  // the address stays the sensor's own
    const QString file = saveTo(dir, "profile.json", saved.out.toUtf8());

    // Onto the second sensor from the file, onto the third typed by hand: the same frames.
    second->clearReceived();
    const auto fromFile = cli({"settings", "set", "--from", file}, second->portName());
    QCOMPARE(fromFile.exitCode, 0);
    QStringList typed{"settings", "set"};
    const QJsonObject settings = profile["settings"].toObject();
    for (auto it = settings.begin(); it != settings.end(); ++it) typed << it.key() + "=" + it.value().toString();
    third->clearReceived();
    QCOMPARE(cli(typed, third->portName()).exitCode, 0);
    QVERIFY(!writes(*second).empty());
    QCOMPARE(writes(*second), writes(*third));

    // The second sensor now reports what the first did.
    const auto again = cli({"settings", "get", "--json"}, second->portName());
    QCOMPARE(QJsonDocument::fromJson(again.out.toUtf8()).object()["settings"].toObject(), settings);
  }

  void refusals_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("why");
    QTest::newRow("not JSON") << QByteArray("varS=Средняя\n") << 2 << "not a settings profile";
    QTest::newRow("another format") << QByteArray(R"({"format":"other","kind":"Addressed"})") << 2
                                    << "not a settings profile";
    QTest::newRow("unknown key") << QByteArray(R"({"format":"tavrin-monitor-profile","version":1,"kind":"Addressed","settings":{"varQ":"1"}})")
                                 << 2 << "varQ is not a setting of Addressed sensors";
    QTest::newRow("value the write would not take")
        << QByteArray(R"({"format":"tavrin-monitor-profile","version":1,"kind":"Addressed","settings":{"varD":"2"}})") << 2
        << "varD=2 refused";
    // A version this program does not know may mean its keys otherwise.
    for (const char* version : {"2", "1e23", "\"1\"", "0", "1.5", "null"})
      QTest::addRow("version %s", version)
          << QByteArray(R"({"format":"tavrin-monitor-profile","version":)" + QByteArray(version) +
                        R"(,"kind":"Addressed","settings":{"varS":"Средняя"}})")
          << 2 << "is not one this program reads";
    QTest::newRow("no version") << QByteArray(R"({"format":"tavrin-monitor-profile","kind":"Addressed","settings":{"varS":"Средняя"}})")
                                << 2 << "profile version none";
    QTest::newRow("another kind") << QByteArray(R"({"format":"tavrin-monitor-profile","version":1,"kind":"PagedAnalog","settings":{"varS":"Средняя"}})")
                                  << 5 << "the profile is for PagedAnalog sensors, this sensor is Addressed";
  }
  void refusals() {
    QFETCH(QByteArray, file);
    QFETCH(int, status);
    QFETCH(QString, why);
    QTemporaryDir dir;
    sim::AddressedSensor sensor(1, 195);
    QVERIFY(sensor.start());
    const auto r = cli({"settings", "set", "--from", saveTo(dir, "p.json", file)}, sensor.portName());
    QCOMPARE(r.exitCode, status);
    QVERIFY2(r.err.contains(why), qPrintable(r.err));
    QVERIFY(writes(sensor).empty());
  }

  // The file is named once, with why it cannot be read; nothing is sent.
  void missingFileNamedOnce() {
    sim::AddressedSensor sensor(1, 195);
    QVERIFY(sensor.start());
    const QString path = "/tavrin-no-such-folder/p.json";
    const auto r = cli({"settings", "set", "--from", path}, sensor.portName());
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.err, "tavrin-cli: " + path + ": cannot be read: No such file or directory\n");
    QVERIFY(writes(sensor).empty());
  }

  // A profile saved by an earlier version (its time in UTC with "Z") still loads.
  void laterFieldsAreIgnoredWithALine() {
    QTemporaryDir dir;
    sim::AddressedSensor sensor(1, 195);
    QVERIFY(sensor.start());
    const QByteArray json =
        R"({"format":"tavrin-monitor-profile","version":1,"kind":"Addressed","saved":"2026-12-16T16:09:28Z","settings":{"varS":"Средняя"},"colour":"red"})";
    const auto r = cli({"settings", "set", "--from", saveTo(dir, "p.json", json)}, sensor.portName());
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.err.contains("field \"colour\" of a later version ignored"));
    QCOMPARE(sensor.mode() & 0x0F, 0x0A);  // "Средняя"
  }

  // A profile that carries a network address would give every sensor on the line the same
  // one: refused before anything is sent. For one sensor it stands.
  void applyWithAnAddressToSeveralSensors_data() {
    QTest::addColumn<QString>("addresses");
    QTest::addColumn<int>("status");
    QTest::newRow("three sensors") << "3,17,200" << 2;
    QTest::newRow("one sensor") << "17" << 0;
  }
  void applyWithAnAddressToSeveralSensors() {
    QFETCH(QString, addresses);
    QFETCH(int, status);
    QTemporaryDir dir;
    sim::BusLine line;
    for (uint8_t a : {3, 17, 200}) line.add(a, 195, 1000);
    QVERIFY(line.start());
    const QByteArray json =
        R"({"format":"tavrin-monitor-profile","version":1,"kind":"Addressed","settings":{"valueIP":"17","varS":"Средняя"}})";
    const auto r = cli({"apply", "--from", saveTo(dir, "p.json", json), "--address", addresses}, line.portName());
    QVERIFY2(r.exitCode == status, qPrintable(r.err));
    if (status != 0) {
      QVERIFY2(r.err.contains("sets a network address (valueIP)"), qPrintable(r.err));
      QVERIFY(r.out.isEmpty());
      QVERIFY(writes(line).empty());
    } else {
      QVERIFY(!writes(line).empty());
    }
  }

  // The line going away at the third sensor is named as such, not as a sensor missing there.
  void applyNamesALineLostOnTheWay() {
    QTemporaryDir dir;
    sim::BusLine line;
    for (uint8_t a : {3, 17, 200}) line.add(a, 195, 1000);
    QVERIFY(line.start());
    line.injectFault({sim::FaultKind::HangUp, 0, {}, [](const Bytes& f) { return f.size() > 1 && f[1] == 200; }});
    const QByteArray json = R"({"format":"tavrin-monitor-profile","version":1,"kind":"Addressed","settings":{"varS":"Средняя"}})";
    const auto r = cli({"apply", "--from", saveTo(dir, "p.json", json), "--address", "3,17,200"}, line.portName());
    QVERIFY2(r.exitCode == 6, qPrintable(r.out));
    const QStringList rows = r.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 3);
    QVERIFY2(rows[2].startsWith("address 200\t-\texchange failed"), qPrintable(rows[2]));
    QVERIFY2(r.err.contains("exchange failed: the port went away or the line broke"), qPrintable(r.err));
    QVERIFY2(!r.err.contains("no sensor"), qPrintable(r.err));
  }

  // Each sensor gets a row; the exit status is the worst.
  // In JSON what differed is KEY: [before, after]; none where the sensor was never read.
  void applyJsonDifferences() {
    QTemporaryDir dir;
    sim::AddressedSensor a(1, 195);
    QVERIFY(a.start());
    const QByteArray json =
        R"({"format":"tavrin-monitor-profile","version":1,"kind":"Addressed","settings":{"varS":"Минимальная","varT":"0","varD":"1"}})";
    const QString file = saveTo(dir, "p.json", json);
    const QStringList args{"apply", "--json", "--from", file, "--port", QString::fromStdString(a.portName()), "--port", "/dev/tavrin-no-such-port"};
    auto r = cli(args);
    QCOMPARE(r.exitCode, 3);
    QStringList rows = r.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 2);
    const QJsonObject first = QJsonDocument::fromJson(rows[0].toUtf8()).object();
    QCOMPARE(first["result"].toString(), QString("done"));
    QCOMPARE(first["differed"].toObject(),
             (QJsonObject{{"varT", QJsonArray{"1", "0"}}, {"varS", QJsonArray{"Максимальная", "Минимальная"}}}));
    const QJsonObject second = QJsonDocument::fromJson(rows[1].toUtf8()).object();
    QCOMPARE(second["result"].toString(), QString("no port"));
    QVERIFY(second["differed"].isNull());
    // Once written, nothing differs.
    r = cli({"apply", "--json", "--from", file, "--port", QString::fromStdString(a.portName())});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(QJsonDocument::fromJson(r.out.toUtf8()).object()["differed"], QJsonValue(QJsonObject{}));
  }

  void applyReportsPerSensor() {
    QTemporaryDir dir;
    sim::AddressedSensor a(1, 195), b(2, 195);
    auto digital = sensorOf("digital");
    QVERIFY(a.start() && b.start() && digital->start());
    const QByteArray json =
        R"({"format":"tavrin-monitor-profile","version":1,"kind":"Addressed","settings":{"varS":"Минимальная","varT":"0"}})";
    const QString file = saveTo(dir, "p.json", json);
    const auto r = cli({"apply", "--from", file, "--port", QString::fromStdString(a.portName()), "--port",
                        QString::fromStdString(digital->portName()), "--port", QString::fromStdString(b.portName())});
    QCOMPARE(r.exitCode, 5);
    const QStringList rows = r.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 3);
    QVERIFY2(rows[0].contains("\tAddressed\tdone\tvarT: 1 -> 0, varS: Максимальная -> Минимальная"), qPrintable(rows[0]));
    QVERIFY2(rows[1].contains("\tPagedDigital\trefused\t"), qPrintable(rows[1]));
    QVERIFY(rows[2].contains("\tAddressed\tdone\t"));
    QCOMPARE(a.mode(), uint8_t{0x85});
    QCOMPARE(b.mode(), uint8_t{0x85});
    // Connecting copied its page 3 into page 2, as every connection does; nothing was written.
    QCOMPARE(static_cast<sim::PagedSensor&>(*digital).writesAccepted(3), 0);
  }
};

QTEST_GUILESS_MAIN(CliProfileTest)
#include "test_cli_profile.moc"
