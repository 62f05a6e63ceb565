// SPDX-License-Identifier: GPL-3.0-or-later
// The ThreadSanitizer suppressions must not hide a race in the program's own code. Each case
// runs a child copy of this test that plants one race; under ThreadSanitizer, with the
// project's suppression file, the child's report must name the planted code. In other builds
// there is nothing to check.
#include <QByteArray>
#include <QProcess>
#include <QTest>
#include <atomic>
#include <thread>

#if defined(__SANITIZE_THREAD__)
#define TAVRIN_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TAVRIN_TSAN 1
#endif
#endif

namespace {

// Deliberately unsynchronised: the races ThreadSanitizer must see.
QByteArray plantedShared;
int plantedSlotShared = 0;
// Relaxed on purpose: it orders nothing, so the writer can go on until the slot has run
// without the two accesses becoming ordered.
std::atomic<bool> plantedSlotRan{false};

// A QByteArray written on one thread while another copies it, the copy's free running inside Qt.
[[gnu::noinline]] void plantedRaceWriter() {
  for (int i = 0; i < 2000; ++i) plantedShared = QByteArray(64 + i % 7, 'w');
}

[[gnu::noinline]] void plantedRaceReader() {
  for (int i = 0; i < 2000; ++i) {
    const QByteArray copy = plantedShared;
    (void)copy.size();
  }
}

int plantRace() {
  std::thread writer(plantedRaceWriter);
  std::thread reader(plantedRaceReader);
  writer.join();
  reader.join();
  return 0;
}

// A buffer of the program's own, written by one thread while Qt copies it on another: the copy
// is Qt's memcpy, so only the suppressions decide whether this is seen.
char plantedBuffer[256];
std::atomic<bool> plantedBufferCopied{false};

[[gnu::noinline]] void plantedBufferWriter() {
  for (int i = 0; i < 2000 || (!plantedBufferCopied.load(std::memory_order_relaxed) && i < 20'000'000);
       ++i)
    plantedBuffer[i % sizeof plantedBuffer] = char(i);
}

[[gnu::noinline]] void plantedBufferCopiedByQt() {
  for (int i = 0; i < 2000; ++i) {
    const QByteArray copy(plantedBuffer, sizeof plantedBuffer);
    (void)copy.size();
    plantedBufferCopied.store(true, std::memory_order_relaxed);
  }
}

int plantBufferRace() {
  std::thread writer(plantedBufferWriter);
  std::thread reader(plantedBufferCopiedByQt);
  writer.join();
  reader.join();
  return 0;
}

}  // namespace

// A slot reached through a queued connection writes a variable that the sending thread also
// writes: the way the window's slots take the link thread's updates.
class PlantedReceiver : public QObject {
  Q_OBJECT

 public slots:
  void plantedSlotWrite(int v) {
    plantedSlotShared = v;
    plantedSlotRan.store(true, std::memory_order_relaxed);
  }
};

class PlantedSender : public QObject {
  Q_OBJECT

 signals:
  void value(int v);
};

namespace {

[[gnu::noinline]] void plantedThreadWrite(PlantedSender& sender) {
  // Writes go on until the slot has run at least once, so the two overlap however fast this
  // thread is (bounded, should the slot never run).
  for (int i = 0; i < 2000 || (!plantedSlotRan.load(std::memory_order_relaxed) && i < 20'000'000); ++i) {
    plantedSlotShared = i;
    if (i < 200'000) emit sender.value(i);
  }
  for (int i = 0; i < 2000; ++i) plantedSlotShared = i;
}

}  // namespace

// Runs as a test function, as every test of the program does, with the writing thread started
// inside it: QtTest's and the event loop's frames are on every stack of the report.
class QueuedSlotRacePlanter : public QObject {
  Q_OBJECT

 private slots:
  void plantQueuedSlotRace() {
    PlantedReceiver receiver;
    PlantedSender sender;
    connect(&sender, &PlantedSender::value, &receiver, &PlantedReceiver::plantedSlotWrite,
            Qt::QueuedConnection);
    std::atomic<bool> done{false};
    std::thread writer([&] {
      plantedThreadWrite(sender);
      done = true;
    });
    while (!done) QCoreApplication::processEvents();
    writer.join();
    QCoreApplication::processEvents();
  }
};

class TsanCanaryTest : public QObject {
  Q_OBJECT

 private slots:
  void plantedRaceIsReported_data() {
    QTest::addColumn<QString>("plant");
    QTest::addColumn<QString>("plantedFrame");
    QTest::newRow("Qt data shared by two threads") << "--plant-race" << "plantedRace";
    QTest::newRow("slot reached through a queued connection")
        << "--plant-queued-slot-race" << "plantedSlotWrite";
    QTest::newRow("program buffer copied by Qt") << "--plant-buffer-race" << "plantedBufferWriter";
  }

  void plantedRaceIsReported() {
#ifndef TAVRIN_TSAN
    QSKIP("only meaningful in the ThreadSanitizer build");
#else
    QFETCH(QString, plant);
    QFETCH(QString, plantedFrame);
    QProcess child;
    // The environment carries TSAN_OPTIONS with the suppression file, as for every test.
    child.start(QCoreApplication::applicationFilePath(), {plant});
    QVERIFY(child.waitForFinished(120000));
    const QString report = QString::fromLocal8Bit(child.readAllStandardError());
    QVERIFY2(report.contains("WARNING: ThreadSanitizer: data race"), qPrintable("no report:\n" + report));
    QVERIFY2(report.contains(plantedFrame), qPrintable(report));
#endif
  }
};

int main(int argc, char** argv) {
  if (argc > 1 && qstrcmp(argv[1], "--plant-race") == 0) return plantRace();
  if (argc > 1 && qstrcmp(argv[1], "--plant-buffer-race") == 0) return plantBufferRace();
  QCoreApplication app(argc, argv);
  if (argc > 1 && qstrcmp(argv[1], "--plant-queued-slot-race") == 0) {
    QueuedSlotRacePlanter planter;
    return QTest::qExec(&planter, 1, argv);
  }
  TsanCanaryTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_tsan_canary.moc"
