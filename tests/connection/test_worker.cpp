// SPDX-License-Identifier: GPL-3.0-or-later
// The polling worker's queue: what runs when, against a recording driver on a real line.
#include <QTest>

#include "protocol/addressed/settings.h"
#include "protocol/paged/settings.h"
#include "sim/scripted_device.h"
#include "support/link_harness.h"

using namespace tavrin;
using namespace std::chrono_literals;

namespace {

// Answers the identification request as an analog paged sensor; nothing else.
std::unique_ptr<sim::ScriptedDevice> pagedLine() {
  auto d = std::make_unique<sim::ScriptedDevice>([](const Bytes& f) -> std::optional<Bytes> {
    if (f.size() != 5 || f[2] != 0x23) return std::nullopt;
    Bytes page{0x3E, 0xFF, 0x23, f[3]};
    page.resize(68, 0x00);
    page[4] = 'A';
    return withCrc8(page);
  });
  d->start();
  return d;
}

struct Journal {
  std::mutex m;
  std::vector<std::string> ops;
  std::vector<bool> setAtStart;
  std::atomic<bool> dropOnNextStatus{false};
  std::atomic<int> statusPause{0};
  std::atomic<bool> dropping{false};  // a poll is under way that will drop the connection
  std::atomic<int> installPause{0};      // F2 waits this long, then sends one byte
  std::atomic<bool> installWaiting{false};
  std::atomic<int> installSent{-1};      // 1 sent, 0 the port had failed

  void add(const std::string& op, bool set) {
    std::lock_guard l(m);
    ops.push_back(op);
    setAtStart.push_back(set);
  }
  std::vector<std::string> snapshot() {
    std::lock_guard l(m);
    return ops;
  }
};

class RecordingDriver : public SensorDriver {
 public:
  RecordingDriver(Session& session, Journal& j) : SensorDriver(session), j_(j) {}
  PollResult status() override {
    j_.add("status", s.formFilled());
    const bool drop = j_.dropOnNextStatus.exchange(false);
    j_.dropping = drop;
    if (j_.statusPause) s.pause(std::chrono::milliseconds(j_.statusPause.load()));
    return {drop ? Outcome::NoReply : Outcome::Done};
  }
  std::optional<SensorSettings> establishParameter(ByteView) override { return std::nullopt; }
  WriteResult F2(const SensorSettings&) override {
    j_.add("Install", s.formFilled());
    if (!j_.installPause) return {Outcome::Done};
    j_.installWaiting = true;
    s.pause(std::chrono::milliseconds(j_.installPause.load()));
    j_.installWaiting = false;
    const bool sent = s.send(Bytes{0x31});
    j_.installSent = sent ? 1 : 0;
    return {sent ? Outcome::Done : Outcome::PortFailed};
  }
  WriteResult FullCurrent() override { return record("FullCurrent"); }
  WriteResult EmptyCurrent() override { return record("EmptyCurrent"); }
  WriteResult Fullforced(long long) override { return record("Fullforced"); }
  WriteResult Emptyforced(long long) override { return record("Emptyforced"); }

 private:
  WriteResult record(const char* op) {
    j_.add(op, s.formFilled());
    return {Outcome::Done};
  }
  Journal& j_;
};

}  // namespace

class WorkerTest : public QObject {
  Q_OBJECT

  Journal journal;
  std::unique_ptr<sim::ScriptedDevice> line;
  std::unique_ptr<test::LinkHarness> h;

  void start() {
    line = pagedLine();
    // The recording driver's pauses are the windows the tests queue work in: they keep their
    // length.
    h = std::make_unique<test::LinkHarness>(std::vector<std::string>{line->portName()}, 1000ms,
                                            [this](LinkOptions& o) {
                                              o.makeDriver = [this](SensorKind, Session& s) {
                                                return std::make_unique<RecordingDriver>(s, journal);
                                              };
                                            });
    QVERIFY(h->connect());
  }

  int count(const std::string& op) {
    const auto ops = journal.snapshot();
    return static_cast<int>(std::count(ops.begin(), ops.end(), op));
  }

 private slots:
  void init() {
    std::lock_guard l(journal.m);
    journal.ops.clear();
    journal.setAtStart.clear();
    journal.dropOnNextStatus = false;
    journal.statusPause = 0;
    journal.dropping = false;
    journal.installPause = 0;
    journal.installWaiting = false;
    journal.installSent = -1;
  }
  void cleanup() {
    h.reset();
    line.reset();
  }

  void pollsWithOneStatusQueued() {
    start();
    // The discovery poll, then the worker's polls about a second apart.
    int maxStatus = 0;
    h->waitFor([&] {
      const auto q = h->link->queueSnapshot();
      maxStatus = std::max(maxStatus, int(std::count(q.begin(), q.end(), Task::status)));
      return count("status") >= 4;
    }, 10000ms);
    QVERIFY(count("status") >= 4);
    QCOMPARE(maxStatus, 1);
  }

  void tasksRunBackToBackThenOnePoll() {
    start();
    QVERIFY(h->waitFor([&] { return count("status") >= 2; }));
    // Queued during the sleep: the poll already queued runs first, then the tasks in order.
    h->link->addTask(TaskRequest::install(paged::AnalogSettings{}));
    h->link->addTask(TaskRequest::install(paged::AnalogSettings{}));
    h->link->addTask(TaskRequest::forced(Task::Fullforced, 1000));
    h->link->addTask(TaskRequest::forced(Task::Emptyforced, 200));
    QVERIFY(h->waitFor([&] { return count("Emptyforced") == 1 && journal.snapshot().back() == "status"; }));
    const auto ops = journal.snapshot();
    const auto first = std::find(ops.begin(), ops.end(), "Install") - ops.begin();
    QCOMPARE(std::vector<std::string>(ops.begin() + first, ops.begin() + first + 5),
             (std::vector<std::string>{"Install", "Install", "Fullforced", "Emptyforced", "status"}));
    QCOMPARE(ops[first - 1], std::string("status"));
    // Every task starts with a refill due; the poll after it too.
    std::lock_guard l(journal.m);
    for (int i = 0; i < 5; ++i) QVERIFY(!journal.setAtStart[first + i]);
  }

  void tasksAfterADropAreIgnored() {
    start();
    h->clearRecords();
    h->model.set(Field::LabelCNT, "4321");
    // A poll ending with no reply: the link drops the connection, once.
    journal.dropOnNextStatus = true;
    QVERIFY(h->waitFor([&] { return !h->link->isConnected(); }));
    QVERIFY(h->waitFor([&] { return !h->banners().empty(); }));
    QTest::qWait(100);
    QCOMPARE(h->banners(), (std::vector<Banner>{Banner::NoConnection}));
    QCOMPARE(h->findButton(), (std::vector<bool>{true}));
    QCOMPARE(h->field(Field::LabelCNT), std::string("0"));
    QCOMPARE(h->link->sensorKind(), SensorKind::PagedAnalog);
    h->link->addTask(TaskRequest::install(paged::AnalogSettings{}));
    h->link->addTask(Task::FullCurrent);
    const auto q = h->link->queueSnapshot();
    QVERIFY(std::find(q.begin(), q.end(), Task::Install) == q.end());
    QVERIFY(std::find(q.begin(), q.end(), Task::FullCurrent) == q.end());
  }

  void refreshDuringATaskClosesThePortUnderIt() {
    start();
    journal.installPause = 1500;
    h->link->addTask(TaskRequest::install(paged::AnalogSettings{}));
    QVERIFY(h->waitFor([&] { return journal.installWaiting.load(); }));
    std::atomic<int> listedDuringPause{-1};
    QObject::connect(h->link.get(), &Link::portsListed, h->link.get(),
                     [&](const QStringList&) { listedDuringPause = journal.installWaiting ? 1 : 0; },
                     Qt::DirectConnection);
    h->link->LisCOM();
    // The list comes while the task still waits; the task's next exchange then fails.
    QVERIFY(h->waitFor([&] { return journal.installSent.load() != -1; }));
    QCOMPARE(listedDuringPause.load(), 1);
    QCOMPARE(journal.installSent.load(), 0);
    QVERIFY(h->waitFor([&] { return !h->link->isConnected(); }));
  }

  void searchAskedForAsTheConnectionDropsIsNotLost() {
    start();
    // The worker is still finishing its pass (its sleep after the poll) when the find button
    // is pressed again.
    journal.dropOnNextStatus = true;
    QVERIFY(h->waitFor([&] { return !h->link->isConnected(); }));
    QVERIFY(h->connect());
  }

  void taskQueuedBeforeADropNeverRunsOnTheNextConnection() {
    start();
    journal.statusPause = 400;
    QVERIFY(h->waitFor([&] { return count("status") >= 2; }));
    // Queue during a poll that is about to drop the connection.
    journal.dropOnNextStatus = true;
    QVERIFY(h->waitFor([&] { return journal.dropping.load(); }));
    const int before = count("status");
    h->link->addTask(TaskRequest::install(paged::AnalogSettings{}));
    QVERIFY(h->link->queueSnapshot().back() == Task::Install);
    QVERIFY(h->waitFor([&] { return !h->link->isConnected(); }));
    journal.statusPause = 0;
    QVERIFY(h->waitFor([&] { return h->connect(); }, 5000ms));
    QVERIFY(h->waitFor([&] { return count("status") >= before + 4; }));
    QCOMPARE(count("Install"), 0);
  }
};

QTEST_GUILESS_MAIN(WorkerTest)
#include "test_worker.moc"
