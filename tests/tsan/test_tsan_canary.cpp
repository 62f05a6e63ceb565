// The ThreadSanitizer suppressions must not hide a race in the program's own code. A child
// copy of this test plants one (a QByteArray written on one thread while another copies it,
// the copy's free running inside Qt); under ThreadSanitizer, with the project's suppression
// file, it must be reported. In other builds there is nothing to check.
#include <QByteArray>
#include <QProcess>
#include <QTest>
#include <thread>

#if defined(__SANITIZE_THREAD__)
#define TAVRIN_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TAVRIN_TSAN 1
#endif
#endif

namespace {

// Deliberately unsynchronised: the race ThreadSanitizer must see.
QByteArray plantedShared;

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

}  // namespace

class TsanCanaryTest : public QObject {
  Q_OBJECT

 private slots:
  void plantedRaceIsReported() {
#ifndef TAVRIN_TSAN
    QSKIP("only meaningful in the ThreadSanitizer build");
#else
    QProcess child;
    // The environment carries TSAN_OPTIONS with the suppression file, as for every test.
    child.start(QCoreApplication::applicationFilePath(), {"--plant-race"});
    QVERIFY(child.waitForFinished(120000));
    const QString report = QString::fromLocal8Bit(child.readAllStandardError());
    QVERIFY2(report.contains("WARNING: ThreadSanitizer: data race"), qPrintable("no report:\n" + report));
    QVERIFY2(report.contains("plantedRace"), qPrintable(report));
#endif
  }
};

int main(int argc, char** argv) {
  if (argc > 1 && qstrcmp(argv[1], "--plant-race") == 0) return plantRace();
  QCoreApplication app(argc, argv);
  TsanCanaryTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_tsan_canary.moc"
