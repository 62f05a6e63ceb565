// SPDX-License-Identifier: GPL-3.0-or-later
// Tasks queued with what they send, against the simulated sensors through the real link: the
// typed request goes out, the sensor holds it, and the typed result says what it holds.
#include <QTest>

#include <algorithm>

#include "protocol/addressed/settings.h"
#include "protocol/paged/settings.h"
#include "connection/polling.h"
#include "protocol/addressed/frames.h"
#include "protocol/addressed/records.h"
#include "sim/addressed_sensor.h"
#include "sim/paged_sensor.h"
#include "support/link_harness.h"

using namespace tavrin;
using namespace std::chrono_literals;
using Variant = sim::PagedSensor::Variant;

// Drives typed tasks over a connected link to a simulated sensor and checks both ends. harness()
// connects, run() carries a request through onLink() to task_processor, and reported() polls for
// the settings afterwards. A settings write is checked three ways: in the simulator's own state,
// in the result's held settings and in a later poll, so a write that claims more than the sensor
// took is caught. Forced points are read back through the driver, and the last test spoils poll
// replies to see what the result says of the line.
Q_DECLARE_METATYPE(tavrin::Task)

namespace {

// One-shot jobs only, as tavrin-cli runs them: each task's result comes back to the test.
std::unique_ptr<test::LinkHarness> harness(const std::string& port) {
  // Background polling is switched off, so the frames and results a test sees come from the tasks
  // it asked for. A failed connection gives a null pointer, which callers must check before they
  // use the harness.
  auto h = std::make_unique<test::LinkHarness>(std::vector<std::string>{port}, 300ms, [](LinkOptions& o) {
    test::quickSensorPauses(o);
    o.pollAfterConnect = false;
  });
  return h->connect() ? std::move(h) : nullptr;
}

template <class T>
T onLink(test::LinkHarness& h, std::function<T(LinkContext&)> work) {
  // The call only queues the work and hands back a pending result. The zero wait just looks
  // whether it is there, leaving the waiting to the harness, and the lambda stores the value on
  // the pass that finds it.
  const auto done = h.link->call<T>("test", std::move(work));
  std::optional<T> result;
  h.waitFor([&] { return (result = done->waitFor(0ms)).has_value(); });
  return *result;
}

// Blocks until the task is finished. The lambda holds its own copy of the request, so the queued
// job does not lean on the caller's object.
TaskResult run(test::LinkHarness& h, const TaskRequest& request) {
  return onLink<TaskResult>(h, [request](LinkContext& c) { return task_processor(c, request); });
}

// What the sensor reports of its settings now, read by a poll asked to refill.
SensorSettings reported(test::LinkHarness& h) {
  // Clearing the filled mark makes the poll read the settings again and not just the level. Both
  // steps share one job, so no other job can come between them. The poll has to succeed, since its
  // reading and settings are taken as present.
  const TaskResult poll = onLink<TaskResult>(h, [](LinkContext& c) {
    c.state().setFormFilled(false);
    return task_processor(c, Task::status);
  });
  return *poll.reading->settings;
}

// Builds the write frame expected on the line: start byte, address, command, three guard bytes,
// arguments, then a CRC over all the bytes before it. Two arguments make 6 + 2 + 1 = 9 bytes.
Bytes guarded(uint8_t adr, uint8_t command, Bytes args) {
  Bytes f{0x31, adr, command, addressed::kWriteGuard[0], addressed::kWriteGuard[1], addressed::kWriteGuard[2]};
  f.insert(f.end(), args.begin(), args.end());
  f.push_back(crc8Of(f));
  return f;
}

}  // namespace

// Each slot builds its own sensor and link, so nothing written in one row reaches the next. The
// sensor is declared before the harness and so outlives it: the link is gone before its line is.
class RequestsTest : public QObject {
  Q_OBJECT

 private slots:
  void addressedSettingsWrite_data() {
    QTest::addColumn<QString>("dgf");  // varD, varG, varFrequency asked
    QTest::addColumn<bool>("thermal");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("held");  // the flags the sensor holds then
    QTest::newRow("range 1023, compensated") << "000" << true << "Средняя" << 1 << "000";
    QTest::newRow("generation") << "110" << false << "Максимальная" << 1 << "110";
    // Asked for both, the sensor ends with varG clear. The frame check below expects the held
    // flags, not the asked ones, so varG must already be dropped before sending.
    QTest::newRow("frequency wins over generation") << "111" << false << "Отключена" << 1 << "101";
    QTest::newRow("new address") << "100" << true << "Минимальная" << 9 << "100";
  }
  void addressedSettingsWrite() {
    QFETCH(QString, dgf);
    QFETCH(bool, thermal);
    QFETCH(QString, filter);
    QFETCH(int, address);
    QFETCH(QString, held);
    sim::AddressedSensor sensor(1);
    sensor.start();
    const auto h = harness(sensor.portName());
    QVERIFY(h);
    // The first poll after connecting reports the sensor's settings, as the worker's does.
    reported(*h);
    const auto flagsOf = [](const QString& t) { return addressed::FlagSettings{t[0] == '1', t[1] == '1', t[2] == '1'}; };
    const std::string filterText = filter.toStdString();
    addressed::Settings wanted;
    wanted.address = static_cast<uint64_t>(address);
    wanted.flags = flagsOf(dgf);
    wanted.thermal = thermal;
    // Takes the table's own entry. A row's filter must be spelled as in kFilterTexts, because the
    // found position is dereferenced directly.
    wanted.filter = *std::find(kFilterTexts.begin(), kFilterTexts.end(), filterText);

    const TaskResult result = run(*h, TaskRequest::install(wanted));
    QCOMPARE(result.outcome, Outcome::Done);
    const uint8_t flags = addressed::encodeFlags(flagsOf(held));
    const uint8_t mode = *addressed::encodeMode(thermal, filterText);
    const auto frames = sensor.received();
    // The frame goes to address 1 even when the row asks for 9, as the sensor answers to its old
    // address until the write is done. The whole list is searched because the probe and polls are
    // recorded too.
    QVERIFY(std::find(frames.begin(), frames.end(), guarded(1, addressed::kSettingsWrite, {flags, mode})) != frames.end());
    QCOMPARE(int(sensor.flags()), int(flags));
    QCOMPARE(int(sensor.mode()), int(mode));
    QCOMPARE(int(sensor.address()), address);
    // What the write says the sensor holds is what it reports.
    QVERIFY(result.write.held);
    const auto& took = *(*result.write.held).as<addressed::Settings>();
    QCOMPARE(took.flags, std::optional(flagsOf(held)));
    QCOMPARE(took.address, uint64_t(address));
    // A fresh poll, so in the new address row it also shows that the link has followed the sensor
    // to 9.
    QVERIFY(*result.write.held == reported(*h));
  }

  void digitalSettingsWrite() {
    sim::PagedSensor sensor(Variant::Digital);
    sensor.start();
    const auto h = harness(sensor.portName());
    QVERIFY(h);
    paged::DigitalSettings wanted;
    wanted.address = 5;
    wanted.minReading = 10;
    wanted.maxReading = 3000;
    wanted.generation = kGenerationTexts[1];
    wanted.generationInterval = 7;
    wanted.filter = kFilterTexts[2];
    wanted.baudRate = 19200;
    // No poll goes first here: the install is the first task after connecting.
    const TaskResult result = run(*h, TaskRequest::install(wanted));
    QCOMPARE(result.outcome, Outcome::Done);
    QCOMPARE(sensor.u16At(3, paged::kDigital.maxReading), uint16_t(3000));
    QCOMPARE(int(sensor.byteAt(3, paged::kDigital.genInterval)), 7);
    const auto now = *(reported(*h)).as<paged::DigitalSettings>();
    QVERIFY(result.write.held && *result.write.held == SensorSettings(now));
    QCOMPARE(now.address, std::optional<uint8_t>(5));
    QCOMPARE(now.minReading, std::optional<uint16_t>(10));
    QCOMPARE(now.maxReading, std::optional<uint16_t>(3000));
    QCOMPARE(now.generation, wanted.generation);
    QCOMPARE(now.filter, wanted.filter);
    QCOMPARE(now.baudRate, std::optional<int>(19200));

    // What a request leaves empty, the sensor keeps.
    paged::DigitalSettings keep;
    // Only the interval is set. The maximum of 3000 and the filter checked below can come only
    // from the first write.
    keep.generationInterval = 9;
    QCOMPARE(run(*h, TaskRequest::install(keep)).outcome, Outcome::Done);
    const auto after = *(reported(*h)).as<paged::DigitalSettings>();
    QCOMPARE(after.generationInterval, uint8_t(9));
    QCOMPARE(after.maxReading, std::optional<uint16_t>(3000));
    QCOMPARE(after.filter, wanted.filter);
  }

  void analogSettingsWrite() {
    sim::PagedSensor sensor(Variant::Analog);
    sensor.start();
    const auto h = harness(sensor.portName());
    QVERIFY(h);
    // Taken before the write, as the only way to tell a current pair that was kept from one that
    // was overwritten.
    const auto before = *(reported(*h)).as<paged::AnalogSettings>();
    paged::AnalogSettings wanted;
    wanted.output = paged::OutputType{paged::kOutputFrequency, 1};
    wanted.frequencyMin = 100;
    wanted.frequencyMax = 1000;
    wanted.filter = kFilterTexts[3];
    const TaskResult result = run(*h, TaskRequest::install(wanted));
    QCOMPARE(result.outcome, Outcome::Done);
    // The output type and its 1 share a single byte in the sensor, 21 for this pair.
    QCOMPARE(int(sensor.byteAt(2, paged::kAnalog.outputType)), 21);
    const auto now = *(reported(*h)).as<paged::AnalogSettings>();
    QVERIFY(result.write.held && *result.write.held == SensorSettings(now));
    QCOMPARE(now.output, wanted.output);
    QCOMPARE(now.frequencyMin, std::optional<uint16_t>(100));
    QCOMPARE(now.frequencyMax, std::optional<uint16_t>(1000));
    QCOMPARE(now.filter, wanted.filter);
    // The current output's pair was not asked for: it stays.
    QCOMPARE(now.currentMin, before.currentMin);
    QCOMPARE(now.currentMax, before.currentMax);
  }

  void forcedPoints_data() {
    QTest::addColumn<SensorKind>("kind");
    QTest::addColumn<Task>("task");
    QTest::addColumn<long long>("point");
    for (auto kind : {SensorKind::Addressed, SensorKind::PagedDigital, SensorKind::PagedAnalog}) {
      // 123456 does not fit in 16 bits: cut to two bytes it would come back as 57920, so these
      // rows also prove the full width of the point.
      QTest::addRow("%s full", sensorKindName(kind)) << kind << Task::Fullforced << 123456LL;
      QTest::addRow("%s empty", sensorKindName(kind)) << kind << Task::Emptyforced << 2000LL;
    }
  }
  void forcedPoints() {
    QFETCH(SensorKind, kind);
    QFETCH(Task, task);
    QFETCH(long long, point);
    std::unique_ptr<sim::SimDevice> sensor;
    if (kind == SensorKind::Addressed)
      sensor = std::make_unique<sim::AddressedSensor>(1);
    else
      sensor = std::make_unique<sim::PagedSensor>(kind == SensorKind::PagedDigital ? Variant::Digital : Variant::Analog);
    sensor->start();
    const auto h = harness(sensor->portName());
    QVERIFY(h);
    const TaskResult result = run(*h, TaskRequest::forced(task, point));
    QCOMPARE(result.outcome, Outcome::Done);
    QCOMPARE(result.write.point, std::optional<uint32_t>(uint32_t(point)));
    // The sensor holds the point where it keeps it.
    const PointsResult points = onLink<PointsResult>(*h, [](LinkContext& c) { return c.sensor().calibrationPoints(); });
    QCOMPARE(points.outcome, Outcome::Done);
    QCOMPARE(task == Task::Fullforced ? points.full : points.empty, std::optional<uint32_t>(uint32_t(point)));
  }

  // A poll the line spoils ends with what the line did, so that whoever shows it (the
  // console, tavrin-cli's message and status) reads it from the result.
  void aSpoiledPollCarriesWhatTheLineDid_data() {
    // The enumerators travel as int, so the columns need no metatype for them.
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("keep");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("received");
    QTest::addColumn<int>("expected");
    QTest::newRow("silence") << int(sim::FaultKind::Silence) << 0 << int(LineFault::Silence) << 0 << 0;
    // The byte counts are filled in for a cut reply alone: 2 bytes kept of the 25 due. The other
    // two rows expect zeros.
    QTest::newRow("cut") << int(sim::FaultKind::Cut) << 2 << int(LineFault::Cut) << 2 << 25;
    QTest::newRow("wrong CRC") << int(sim::FaultKind::WrongCrc) << 0 << int(LineFault::Damaged) << 0 << 0;
  }
  void aSpoiledPollCarriesWhatTheLineDid() {
    QFETCH(int, fault);
    QFETCH(int, keep);
    QFETCH(int, line);
    QFETCH(int, received);
    QFETCH(int, expected);
    sim::AddressedSensor sensor(1);
    sensor.start();
    const auto h = harness(sensor.portName());
    QVERIFY(h);
    // Faults are injected only after connecting, so the search itself is not disturbed.
    sim::Fault spoil;
    spoil.kind = static_cast<sim::FaultKind>(fault);
    spoil.keep = static_cast<std::size_t>(keep);
    // The command is the third byte, hence the size check before it is read. Other requests are
    // answered as usual.
    spoil.match = [](const Bytes& frame) { return frame.size() > 2 && frame[2] == addressed::kStatus; };
    // A short reply is asked again once; every status reply suffers the fault.
    for (int i = 0; i < 5; ++i) sensor.injectFault(spoil);
    // Five faults outlast the first try and its one repeat, so no good status reply can slip
    // through.
    const TaskResult poll = run(*h, Task::status);
    QVERIFY(poll.outcome != Outcome::Done);
    QVERIFY(!poll.reading);
    QCOMPARE(int(poll.outcome.why.line), line);
    QCOMPARE(int(poll.outcome.why.received), received);
    QCOMPARE(int(poll.outcome.why.expected), expected);
  }
};

QTEST_GUILESS_MAIN(RequestsTest)
#include "test_requests.moc"
