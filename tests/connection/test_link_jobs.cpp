// SPDX-License-Identifier: GPL-3.0-or-later
// The link thread's job runner: one job at a time, stops inside a pause, exclusive jobs
// hold off the search, the port-list refresh and each other.
#include <QElapsedTimer>
#include <QTest>

#include "sim/scripted_device.h"
#include "support/link_harness.h"

using namespace tavrin;
using namespace std::chrono_literals;

namespace {

struct Trace {
  std::mutex m;
  std::vector<std::string> events;
  void add(const std::string& e) {
    std::lock_guard l(m);
    events.push_back(e);
  }
  std::vector<std::string> snapshot() {
    std::lock_guard l(m);
    return events;
  }
};

Job pausingJob(Trace& t, std::string name, std::chrono::milliseconds pause, Job::Kind kind = Job::Kind::Normal) {
  return Job{name, kind, [&t, name, pause](LinkContext& link) {
               t.add(name + " start");
               const bool finished = link.pause(pause);
               t.add(name + (finished ? " end" : " stopped"));
             }};
}

}  // namespace

class LinkJobsTest : public QObject {
  Q_OBJECT

 private slots:
  void jobsRunOneAtATimeInOrder() {
    test::LinkHarness h({});
    Trace t;
    QVERIFY(h.link->post(pausingJob(t, "a", 150ms)));
    QVERIFY(h.link->post(pausingJob(t, "b", 10ms)));
    QVERIFY(h.waitFor([&] { return t.snapshot().size() == 4; }));
    QCOMPARE(t.snapshot(), (std::vector<std::string>{"a start", "a end", "b start", "b end"}));
  }

  // A refresh asked for while a job pauses runs inside that pause, not after the job.
  void atOnceJobRunsInsideAPause() {
    test::LinkHarness h({});
    Trace t;
    QVERIFY(h.link->post(pausingJob(t, "long", 800ms)));
    QVERIFY(h.waitFor([&] { return !t.snapshot().empty(); }));
    QVERIFY(h.link->post(Job{"refresh", Job::Kind::AtOnce, [&t](LinkContext&) { t.add("refresh"); }}));
    QVERIFY(h.waitFor([&] { return t.snapshot().size() == 3; }));
    QCOMPARE(t.snapshot(), (std::vector<std::string>{"long start", "refresh", "long end"}));
  }

  void shutdownEndsAJobInsideItsPause() {
    Trace t;
    auto h = std::make_unique<test::LinkHarness>(std::vector<std::string>{});
    QVERIFY(h->link->post(pausingJob(t, "sleeper", 600s)));
    QVERIFY(h->waitFor([&] { return !t.snapshot().empty(); }));
    QElapsedTimer clock;
    clock.start();
    h.reset();
    // A generous bound on a stuck thread, not a speed figure.
    QVERIFY2(clock.elapsed() < 60000, "shutdown waited for the pause");
    QCOMPARE(t.snapshot(), (std::vector<std::string>{"sleeper start", "sleeper stopped"}));
  }

  void exclusiveJobHoldsOffSearchRefreshAndAnotherExclusive() {
    auto line = std::make_unique<sim::ScriptedDevice>([](const Bytes&) { return std::optional<Bytes>{}; });
    QVERIFY(line->start());
    test::LinkHarness h({line->portName()});
    Trace t;
    QVERIFY(h.link->post(pausingJob(t, "restore", 1500ms, Job::Kind::Exclusive)));
    QVERIFY(h.waitFor([&] { return !t.snapshot().empty(); }));
    QVERIFY(h.link->isExclusiveBusy());
    QCOMPARE(h.findButton(), std::vector<bool>{false});

    QVERIFY(!h.link->FindCom());
    QVERIFY(!h.link->isBusy());
    h.link->LisCOM();
    QVERIFY(!h.link->post(pausingJob(t, "second", 10ms, Job::Kind::Exclusive)));
    QCOMPARE(h.countLines("порт занят (restore)"), 3);
    QVERIFY(h.hasLine("поиск устройства: отказано"));
    QVERIFY(h.hasLine("обновление списка портов: отказано"));
    QVERIFY(h.hasLine("second: отказано"));

    QVERIFY(h.waitFor([&] { return !h.link->isExclusiveBusy(); }));
    QCOMPARE(t.snapshot(), (std::vector<std::string>{"restore start", "restore end"}));
    // Nothing held off ran later, and the line saw no frame.
    QVERIFY(line->received().empty());
    // Afterwards the search is accepted again.
    QVERIFY(h.link->FindCom());
    QVERIFY(h.waitFor([&] { return !h.link->isBusy(); }));
    QVERIFY(h.hasLine("PORT " + line->portName()));
  }
};

QTEST_GUILESS_MAIN(LinkJobsTest)
#include "test_link_jobs.moc"
