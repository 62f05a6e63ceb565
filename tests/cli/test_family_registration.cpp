// SPDX-License-Identifier: GPL-3.0-or-later
// A family is known through its registration alone: a made-up fourth family, registered
// once, is found by discovery, has its settings keys on the command line and its line in the
// help. And the built-in families' key lists are the ones the README gives.
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>

#include "cli/cli_help.h"
#include "cli/settings_keys.h"
#include "protocol/paged/pages.h"
#include "protocol/sensor_family.h"
#include "sim/scripted_device.h"
#include "support/link_harness.h"

using namespace tavrin;
using namespace std::chrono_literals;

namespace {

// The tests tell the family apart by this value, so no built-in family may use the same one.
constexpr auto kMadeUpKind = static_cast<SensorKind>(42);
const Bytes kMadeUpRequest{0x7E, 0x01};
// Three bytes long: the registration takes its replyLength from this constant, while
// madeUpAnswer() spells the 3 out, so a change of length has to be made in both.
const Bytes kMadeUpAnswer{0x7E, 0x2A, 0x00};

Bytes madeUpRequest() { return kMadeUpRequest; }
// The size is compared first, so an empty answer is turned down before answer[0] is read. The last
// two bytes are not looked at: 7E 2A 00 passes, and so would 7E 00 00, but 7E 2A does not.
bool madeUpAnswer(ByteView answer) { return answer.size() == 3 && answer[0] == 0x7E; }

// A sensor that reads a constant level and takes no writes.
class MadeUpDriver : public SensorDriver {
 public:
  using SensorDriver::SensorDriver;
  // Builds the same reading on each call and sends nothing through the session, so a poll adds no
  // frame to what the scripted device receives.
  PollResult status() override {
    Reading r;
    r.level = 7;
    r.unit = "N";
    return {Outcome::Done, r};
  }
  std::optional<SensorSettings> establishParameter(ByteView) override { return std::nullopt; }
  WriteResult F2(const SensorSettings&) override { return {Outcome::Refused}; }
  WriteResult FullCurrent() override { return {Outcome::Refused}; }
  WriteResult EmptyCurrent() override { return {Outcome::Refused}; }
  WriteResult Fullforced(long long) override { return {Outcome::Refused}; }
  WriteResult Emptyforced(long long) override { return {Outcome::Refused}; }
};

std::unique_ptr<SensorDriver> makeMadeUpDriver(Session& s) { return std::make_unique<MadeUpDriver>(s); }
std::optional<std::string> nothingTogether(const SettingTexts&, const SettingGiven&) { return std::nullopt; }
std::optional<SensorSettings> nothingToWrite(const SettingTexts&, std::string*) { return std::nullopt; }

constexpr SettingKey kMadeUpSettings[] = {{Field::varS, SettingCheck::Filter}, {Field::varT, SettingCheck::Flag}};
// The same two fields as kMadeUpSettings in the opposite order. The help is expected to print varT
// varS and settingsOf() to give varS, varT, so the order of either list can't be changed without
// its test.
constexpr Field kMadeUpKeys[] = {Field::varT, Field::varS};
constexpr WidgetPlace kMadeUpPlaces[] = {{"thermalCompensation", 18, 90}, {"option", 140, 130, 260, 30}};

// Its name is longer than any built-in one: the help's column of keys moves for it.
const SensorFamily kMadeUp{
    .kind = kMadeUpKind,
    .name = "PrototypeProbe",
    .recognitionLine = "PROTOTYPE",
    .identification = {.request = madeUpRequest,
                       .replyLength = kMadeUpAnswer.size(),
                       .connectingSpeedOnly = false,
                       .isAnswer = nullptr,
                       .recognises = madeUpAnswer,
                       .prepare = nullptr},
    .makeDriver = makeMadeUpDriver,
    .hasAddress = false,
    .firmwareQuery = nullptr,
    .busReading = nullptr,
    .settings = kMadeUpSettings,
    .commandLineKeys = kMadeUpKeys,
    .settingsPlaces = kMadeUpPlaces,
    .checkTogether = nothingTogether,
    .settingsToWrite = nothingToWrite,
    .readsOutputPercent = false,
    .showsTemperature = false,
    .speeds = SpeedChoice::Unchanged,
    .rangeCaptions = std::nullopt,
    .restorable = false,
};

// Joins the names with single spaces; the separator is left out while the result is still empty,
// so kMadeUpKeys gives "varT varS" and an empty list gives an empty string.
std::string keyNames(std::span<const Field> keys) {
  std::string out;
  for (Field f : keys) out += (out.empty() ? "" : " ") + std::string(fieldName(f));
  return out;
}

}  // namespace

class FamilyRegistrationTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs initTestCase() before the first test, so the registration is in place for all of
  // them and is made once.
  void initTestCase() { registerFamily(kMadeUp); }

  void theReadmeListsEachBuiltInFamilysKeys() {
    QFile readme(TAVRIN_SOURCE_DIR "/README.md");
    QVERIFY(readme.open(QIODevice::ReadOnly));
    // Each run of whitespace becomes one space, so an entry wrapped over two README lines is still
    // found.
    const QString text = QString::fromUtf8(readme.readAll()).replace(QRegularExpression("\\s+"), " ");
    for (const SensorFamily* family : builtInFamilies()) {
      // The keys go in as registered, so the README has to match their order as well as their
      // names.
      const QString entry = QString("`%1` (%2)").arg(QString::fromStdString(keyNames(family->commandLineKeys)), family->name);
      QVERIFY2(text.contains(entry), qPrintable(entry));
    }
  }

  void everyFamilysCommandLineKeysAreItsSettings() {
    for (const SensorFamily* family : sensorFamilies()) {
      // Both lists are copied and sorted before they are compared: the order may differ, but a key
      // that is missing, extra or repeated in one of them fails the test.
      std::vector<Field> settings, keys(family->commandLineKeys.begin(), family->commandLineKeys.end());
      for (const SettingKey& k : family->settings) settings.push_back(k.field);
      std::sort(settings.begin(), settings.end());
      std::sort(keys.begin(), keys.end());
      QVERIFY2(settings == keys, family->name);
    }
  }

  void discoveryFindsItAfterThePagedRead() {
    // Only a frame equal to the whole request is answered; the page read gets nothing back, which
    // leaves discovery to go on to this family.
    sim::ScriptedDevice sensor([](const Bytes& f) -> std::optional<Bytes> {
      if (f == kMadeUpRequest) return kMadeUpAnswer;
      return std::nullopt;
    });
    QVERIFY(sensor.start());
    test::LinkHarness h({sensor.portName()}, 300ms);
    QVERIFY(h.connect());
    QCOMPARE(h.link->sensorKind(), kMadeUpKind);
    QVERIFY(h.hasLine("PROTOTYPE"));
    // Asked after the page-0 read, before the Addressed probe it makes unnecessary.
    const auto received = sensor.received();
    // A failed QVERIFY leaves the test, so the two indexed reads below can't run past the end.
    QVERIFY(received.size() >= 2);
    QCOMPARE(received[0], paged::pageReadFrame(0));
    QCOMPARE(received[1], kMadeUpRequest);
    // Without an address or a firmware version of its own.
    QVERIFY(!sensorAddress(kMadeUpKind, kMadeUpAnswer));
    QVERIFY(!hasFirmwareVersion(kMadeUpKind));
  }

  void itsSettingsKeysAreTakenAndChecked() {
    QCOMPARE(cli::settingsOf(kMadeUpKind), (std::vector<Field>{Field::varS, Field::varT}));
    std::string error;
    const auto parsed = cli::parseAssignments({"varT=1", "varS=medium"}, &error);
    QVERIFY(parsed);
    // The assignments keep the order they were typed in. The flag's "1" stays as it is, while
    // "medium" is turned into the filter text at index 1.
    QCOMPARE(parsed->writable, (std::vector<Assignment>{{Field::varT, "1"}, {Field::varS, std::string(kFilterTexts[1])}}));
    // "strong" is no filter name, and the refusal consists of the names that would be taken.
    QCOMPARE(cli::asciiNamesRefused(kMadeUpKind, {{Field::varS, "strong"}}), std::string("maximum, medium, minimum, off"));
  }

  void theHelpListsItsKeysWithTheOthers() {
    const std::string help = cli::cliHelpText();
    // The search also matches deeper indentation, so this is a minimum of 35 spaces, not an exact
    // count.
    const std::string lead(35, ' ');
    QVERIFY(help.find(lead + "PrototypeProbe: varT varS\n") != std::string::npos);
    // Both lines start their keys 16 characters after the lead: "PrototypeProbe:" is 15 and one
    // space, "Addressed:" is 10 and six spaces. The line break at the end rules out further keys.
    QVERIFY(help.find(lead + "Addressed:      valueIP varD varT varFrequency varG varS\n") != std::string::npos);
  }
};

QTEST_GUILESS_MAIN(FamilyRegistrationTest)
#include "test_family_registration.moc"
