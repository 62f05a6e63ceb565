// SPDX-License-Identifier: GPL-3.0-or-later
// tavrin-cli as a process against simulated sensors of each kind over pseudo-terminals:
// output and exit status of each command, JSON read back, settings written and read
// again, refused values that send nothing, a watch ended by SIGINT, and the remote strings
// against the service tab's own functions.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <atomic>
#include <csignal>
#include <memory>

#include "support/process_run.h"
#include "protocol/addressed/frames.h"
#include "protocol/addressed/remote.h"
#include "protocol/paged/pages.h"
#include "sim/addressed_sensor.h"
#include "sim/paged_sensor.h"

using namespace tavrin;

namespace {

using test::Run;

// The three kinds, each on its own pseudo-terminal.
struct Sensors {
  // Address 1 and firmware 195 are the values the "find addressed" rows expect in the text and
  // JSON output.
  sim::AddressedSensor addressed{1, 195};
  std::unique_ptr<sim::PagedSensor> digital = sim::makeDemoPagedSensor(sim::PagedSensor::Variant::Digital);
  std::unique_ptr<sim::PagedSensor> analog = sim::makeDemoPagedSensor(sim::PagedSensor::Variant::Analog);

  // Stops at the first sensor that fails to start. Each test checks the result before asking for a
  // port name.
  bool start() { return addressed.start() && digital->start() && analog->start(); }
  // A kind outside the three, such as "none" in the "no port" row, gets a path that is not one of
  // the simulators' terminals. That row expects exit status 3 from it.
  QString port(const QString& kind) const {
    if (kind == "addressed") return QString::fromStdString(addressed.portName());
    if (kind == "digital") return QString::fromStdString(digital->portName());
    if (kind == "analog") return QString::fromStdString(analog->portName());
    return "/dev/tavrin-no-such-port";
  }
  // Page-3 writes or settings and calibration commands the sensor received.
  int writes(const QString& kind) const {
    // For the two paged kinds the sensor keeps the count itself. For the addressed kind it is
    // worked out below from the frames received.
    if (kind == "digital") return digital->writesAccepted(3);
    if (kind == "analog") return analog->writesAccepted(3);
    // A frame counts when it starts with the request lead, is not sent to address 0xFF and carries
    // a command other than status or version. The size test comes first because f[2] exists only
    // in frames of three bytes or more. A plain "status" run therefore adds nothing, while one
    // settings write adds 1.
    int n = 0;
    for (const auto& f : addressed.received())
      if (f.size() > 2 && f[2] != addressed::kStatus && f[2] != addressed::kVersion && f[0] == kRequestLead &&
          f[1] != 0xFF)
        ++n;
    return n;
  }
};

// Always --no-scan and a named port: the machine's own ports are never tried.
QStringList withPort(QStringList args, const QString& port) {
  // The list is taken by value, so the caller's arguments stay as they were and can be used again
  // for a second run.
  args << "--no-scan" << "--port" << port;
  return args;
}

// Starts the program and leaves the waiting and the collecting of exit code, standard output and
// standard error to test::finish. It adds no port options: tests that need a sensor pass their
// arguments through withPort first.
Run cli(const QStringList& args, int timeoutMs = 60000) {
  QProcess p;
  p.start(TAVRIN_CLI_PATH, args);
  return test::finish(p, timeoutMs);
}

// The same with variables of the environment set ("TZ=...").
Run cliWith(const QStringList& env, const QStringList& args) {
  QProcess p;
  // setProcessEnvironment replaces the child's whole environment, so the copy starts from the
  // current one and only the named variables change.
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  // The name is the part before the first "=" and the value is everything after it, so a value may
  // hold "=" itself. "TZ=XYZ-5:30" gives TZ and "XYZ-5:30".
  for (const QString& v : env) e.insert(v.section('=', 0, 0), v.section('=', 1));
  p.setProcessEnvironment(e);
  p.start(TAVRIN_CLI_PATH, args);
  return test::finish(p);
}

// Reads a running process's output until `enough` says so or 20 s have passed.
template <class Enough>
bool readUntil(QProcess& p, QByteArray& out, QByteArray& err, Enough enough) {
  // Output is appended to the caller's buffers, and the condition is usually a lambda that looks
  // into those same buffers or at what the sensor has received. What is read here is gone from the
  // process, so a later test::finish returns only the rest.
  QElapsedTimer clock;
  clock.start();
  while (!enough() && clock.elapsed() < 20000) {
    // The wait is for standard output only, the default read channel. The 100 ms limit lets text
    // on standard error, or a change on the sensor's side, be noticed while standard output stays
    // quiet.
    p.waitForReadyRead(100);
    out += p.readAllStandardOutput();
    err += p.readAllStandardError();
  }
  // Asked once more, so that output read in the last round before the time limit still counts. The
  // condition has to bear being called repeatedly.
  return enough();
}

// Gives an empty object for text that does not parse or is not an object. Looking up a key in it
// then yields an undefined value, so the caller's comparison fails with its own message.
QJsonObject jsonLine(const QString& text) {
  QJsonParseError error{};
  const auto doc = QJsonDocument::fromJson(text.trimmed().toUtf8(), &error);
  return error.error == QJsonParseError::NoError && doc.isObject() ? doc.object() : QJsonObject();
}

}  // namespace

// Each test runs the real program and judges it by exit status, output and what the simulated
// sensor received. Every test that talks to a sensor builds its own Sensors, so settings written
// in one row never reach the next. The statuses checked are 0 for success, 2 for a refused command
// line or value, 3 for no port, 4 for no sensor, 5 for a refusal by the sensor, 6 for a failed
// exchange, 7 for output that cannot be written and 130 for an interrupt before a write.
class CliTest : public QObject {
  Q_OBJECT

 private slots:
  // An empty kind means the command runs without port options. The out column is a piece the
  // output must contain, not the whole of it, and "%1" in it stands for the port name.
  void commands_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    // clang-format off
    QTest::newRow("find addressed") << "addressed" << QStringList{"find"} << 0 << "kind=Addressed port=%1 address=1 firmware=195";
    // The match ends at "firmware=", so whatever follows it in the output is not checked here.
    QTest::newRow("find digital") << "digital" << QStringList{"find"} << 0 << "kind=PagedDigital port=%1 address=1 firmware=";
    QTest::newRow("find analog") << "analog" << QStringList{"find"} << 0 << "kind=PagedAnalog port=%1 address= firmware=";
    QTest::newRow("status addressed") << "addressed" << QStringList{"status"} << 0 << "level=2048 unit=N temperature=23 cnt=120000 percent=50.0 stable=no";
    // The CSV puts the percentage before the count, unlike the text line, where cnt comes first.
    // The leading comma ties the level to a column start, so 12175 would not match.
    QTest::newRow("status digital csv") << "digital" << QStringList{"status", "--csv"} << 0 << ",2175,N,53.0,23,41250,0";
    QTest::newRow("status analog") << "analog" << QStringList{"status"} << 0 << "level=54 unit=% temperature= cnt=27460 percent=54.0";
    QTest::newRow("settings get addressed") << "addressed" << QStringList{"settings", "get"} << 0 << "valueIP=1\nvarD=1\nvarT=1\nvarFrequency=0\nvarG=0\nvarS=Максимальная\nvalueF=400000\nvalueE=20000\n";
    QTest::newRow("settings get analog") << "analog" << QStringList{"settings", "get"} << 0 << "varTypeA=Аналоговый\nvarMaxD=20.0\nvarMinD=4.0\n";
    QTest::newRow("settings get addressed ascii") << "addressed" << QStringList{"settings", "get", "--ascii"} << 0 << "varG=0\nvarS=maximum\nvalueF=";
    QTest::newRow("settings get digital ascii") << "digital" << QStringList{"settings", "get", "--ascii"} << 0 << "varAutoGenType=none\n";
    QTest::newRow("settings get analog ascii") << "analog" << QStringList{"settings", "get", "--ascii"} << 0 << "varTypeA=analog\n";
    // The forced value replaces only the point named: full becomes 300000, while empty keeps the
    // 20000 that "settings get addressed" shows.
    QTest::newRow("calibrate forced") << "addressed" << QStringList{"calibrate", "full", "--value", "300000"} << 0 << "full=300000 empty=20000";
    QTest::newRow("calibrate digital forced") << "digital" << QStringList{"calibrate", "empty", "--value", "30000"} << 0 << "full=60000 empty=30000";
    // The sensor's full point is 400000, so an empty point of 500000 would lie above it and is
    // refused.
    QTest::newRow("calibrate empty above full") << "addressed" << QStringList{"calibrate", "empty", "--value", "500000"} << 2 << "";
    QTest::newRow("no port") << "none" << QStringList{"find"} << 3 << "";
    // A digital sensor listens at 19200 only, and Addressed sensors are probed only at 19200.
    QTest::newRow("no sensor") << "digital" << QStringList{"find", "--speed", "9600"} << 4 << "";
    QTest::newRow("unknown key") << "addressed" << QStringList{"settings", "set", "colour=red"} << 2 << "";
    // varTypeA is a real key, but of the analog sensor. The refusal therefore depends on the kind
    // found on the port, not on the spelling of the key.
    QTest::newRow("key of another kind") << "addressed" << QStringList{"settings", "set", "varTypeA=Частотный"} << 2 << "";
    QTest::newRow("bad speed") << "addressed" << QStringList{"find", "--speed", "1234"} << 2 << "";
    QTest::newRow("unknown command") << "addressed" << QStringList{"frobnicate"} << 2 << "";
    QTest::newRow("calculate") << "" << QStringList{"calculate", "50"} << 0 << "full=69711 empty=39486";
    // A length of 5 is a whole number but too short for a probe, so the refusal comes from the
    // calculation's range and not from the number format. 14 is accepted in jsonReadsBack.
    QTest::newRow("calculate short probe") << "" << QStringList{"calculate", "5"} << 2 << "";
    // The tab after the port name shows that the name ends there and another column follows.
    QTest::newRow("ports named") << "addressed" << QStringList{"ports"} << 0 << "%1\t";
    // clang-format on
  }
  // Runs one row against fresh sensors. All three are started even for rows that use one or none,
  // which keeps the rows alike.
  void commands() {
    QFETCH(QString, kind);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    Sensors sensors;
    QVERIFY(sensors.start());
    const QString port = sensors.port(kind);
    const Run r = cli(kind.isEmpty() ? args : withPort(args, port));
    // QVERIFY2 is used in place of QCOMPARE so that a failure shows what the program said. The two
    // texts go in through one arg call, so a "%" sequence inside the output is not taken for a
    // place marker.
    QVERIFY2(r.exitCode == exitCode, qPrintable(QString("exit %1\n%2%3").arg(r.exitCode).arg(r.out, r.err)));
    // arg is called only when the row has a marker, since QString warns when there is none to
    // replace. An empty out matches any output, so for the failing rows it is the check below that
    // demands empty output.
    QVERIFY2(r.out.contains(out.contains("%1") ? out.arg(port) : out), qPrintable(r.out));
    // Failures are said on standard error, never on standard output.
    if (exitCode != 0) QVERIFY2(r.out.isEmpty() && r.err.contains("tavrin-cli: "), qPrintable(r.out + r.err));
  }

  // The calibration tab's checks, made in Russian below, are told in the chosen language,
  // with --quiet too; the sensor is left as it was.
  void refusedCalibrationIsToldInEnglish() {
    Sensors sensors;
    QVERIFY(sensors.start());
    const QString port = sensors.port("addressed");
    // 500000 is above the sensor's full point of 400000.
    const Run r = cli(withPort({"calibrate", "empty", "--value", "500000", "-q"}, port));
    QCOMPARE(r.exitCode, 2);
    // The whole of standard error is compared, so any further line, a hint or a progress message,
    // would fail the test.
    QCOMPARE(r.err, QString("tavrin-cli: Empty is above Full!\n"));
    // A second run reads the sensor itself, so this shows what it holds and not what the first run
    // believed.
    QVERIFY(cli(withPort({"settings", "get"}, port)).out.contains("valueE=20000\n"));
  }

  // A result that cannot be written is a failure, never an empty file taken for a result;
  // a watch ends at its first failed write instead of running on unread.
  void outputThatCannotBeWritten_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("args");
    QTest::newRow("settings get json") << "digital" << QStringList{"settings", "get", "--json"};
    QTest::newRow("status") << "addressed" << QStringList{"status"};
    // This watch has no end of its own and nobody sends it a signal. If it went on after the
    // failed write, test::finish would be left waiting until its time limit.
    QTest::newRow("status watch csv") << "addressed" << QStringList{"status", "--watch", "--interval", "0.1", "--csv"};
    // These two rows need no sensor: even text that involves no exchange has to report a failed
    // write.
    QTest::newRow("version") << "" << QStringList{"--version"};
    QTest::newRow("help") << "" << QStringList{"--help"};
  }
  void outputThatCannotBeWritten() {
    QFETCH(QString, kind);
    QFETCH(QStringList, args);
    // Writes to /dev/full fail with "no space left on device". Not every system has that device,
    // so the test is skipped where it is absent.
    if (!QFile::exists("/dev/full")) QSKIP("no /dev/full here");
    Sensors sensors;
    QVERIFY(sensors.start());
    QProcess p;
    // Has to be set before start. With output sent to the file nothing reaches the pipe, so only
    // the status and standard error are left to check.
    p.setStandardOutputFile("/dev/full");
    p.start(TAVRIN_CLI_PATH, kind.isEmpty() ? args : withPort(args, sensors.port(kind)));
    const Run r = test::finish(p);
    QVERIFY2(r.exitCode == 7, qPrintable(QString("exit %1\n%2").arg(r.exitCode).arg(r.err)));
    // Counted, not just searched for: a watch that repeated the message for each row would fail
    // here.
    QCOMPARE(r.err.count("tavrin-cli: cannot write the output: No space left on device\n"), 1);
  }

  // The window reads anything that is not a number as 0; a script is told what it gave.
  void calculateTakesWholeLengthsOnly_data() {
    QTest::addColumn<QString>("length");
    QTest::newRow("letters") << "abc";
    // A parser for floating-point numbers would take this as 1000.
    QTest::newRow("exponent") << "1e3";
    QTest::newRow("decimal") << "50.5";
    // These are the fullwidth forms of 5 and 0, which are other characters than the ASCII digits
    // they resemble. Retyping them as plain digits would turn this into a valid length.
    QTest::newRow("fullwidth digits") << "５０";
    QTest::newRow("empty") << "";
  }
  void calculateTakesWholeLengthsOnly() {
    QFETCH(QString, length);
    const Run r = cli({"calculate", length});
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    // The refused text is echoed between quotes, so the empty row ends in "" and still shows what
    // was given.
    QCOMPARE(r.err, QString("tavrin-cli: the probe length is a whole number of centimetres in the digits 0-9, not \"%1\"\n").arg(length));
  }

  // A value pasted by mistake can be a whole file: an error line echoes its beginning only.
  void longValuesAreCutInErrorLines_data() {
    // Large enough to stand for a pasted file, yet below the 128 KiB that Linux commonly allows
    // for one argument. A much larger value could keep the program from starting at all.
    const QString x(100000, 'x');
    QTest::addColumn<QStringList>("args");
    QTest::newRow("calculate") << QStringList{"calculate", x};
    // Here the long part is the key, and in the "remote flag" row it is the value. Both sides of
    // the "=" can end up in an error line.
    QTest::newRow("unknown setting") << QStringList{"settings", "set", x + "=1"};
    QTest::newRow("unknown option") << QStringList{"find", "--" + x};
    QTest::newRow("unknown command") << QStringList{x};
    QTest::newRow("remote type") << QStringList{"remote", "request", x};
    QTest::newRow("remote flag") << QStringList{"remote", "request", "settings", "NewVarD=" + x};
    QTest::newRow("calibrate value") << QStringList{"calibrate", "full", "--value", x};
  }
  void longValuesAreCutInErrorLines() {
    QFETCH(QStringList, args);
    // No port is given, even for find, settings and calibrate, so the refusal has to come from the
    // command line alone.
    const Run r = cli(args);
    // Status 2 shows that the program ran and refused the value, which also rules out a failure to
    // start.
    QCOMPARE(r.exitCode, 2);
    // Cut, not left out: its first 40 characters and the mark.
    QVERIFY2(r.err.size() < 300 && r.err.contains("x…") && !r.err.contains(QString(41, 'x')), qPrintable(r.err.left(300)));
  }

  // Two failures of the exchange on one sensor: first a reply that never comes, then a reply that
  // comes damaged after the sensor has acted. Both must give 6.
  void exchangeFailureAndRefusal() {
    Sensors sensors;
    QVERIFY(sensors.start());
    const QString port = sensors.port("addressed");
    // The poll after discovery's own gets no reply: the connection drops.
    sensors.addressed.injectFault({sim::FaultKind::Silence, 0, {}, [n = 0](const Bytes& f) mutable {
                                     // ++n runs only for frames already known to be status
                                     // requests, so other frames do not move the count. The first
                                     // request makes n 1 and is answered; the second makes it 2
                                     // and meets the fault. The lambda is mutable because n lives
                                     // inside it.
                                     return f.size() > 2 && f[2] == addressed::kStatus && ++n == 2;
                                   }});
    Run r = cli(withPort({"status"}, port));
    QVERIFY2(r.exitCode == 6, qPrintable(r.err));
    // A settings echo garbled on the line: the sensor took the settings, only its answer is
    // unreadable. Not a refusal: the exchange failed, and the settings are to be read back.
    sensors.addressed.clearFaults();
    // The first fault is cleared before this one so that the connection can be made normally. Only
    // the settings write matches, so everything up to it is answered intact.
    sensors.addressed.injectFault({sim::FaultKind::WrongCrc, 0, {}, [](const Bytes& f) {
                                     return f.size() > 2 && f[2] == addressed::kSettingsWrite;
                                   }});
    r = cli(withPort({"settings", "set", "varS=Средняя"}, port));
    // 6 and not 5: status 5 is kept for a sensor that answers and says no, as in
    // passwordAnswerFaults.
    QVERIFY2(r.exitCode == 6, qPrintable(r.err));
    // The message has to tell the user what to do next, since the program cannot know whether the
    // write took effect.
    QVERIFY2(r.err.contains("read the settings back"), qPrintable(r.err));
    // Read from the simulator directly. Only the low four bits are compared, so the other bits of
    // the mode do not matter here.
    QCOMPARE(int(sensors.addressed.mode() & 0x0F), 0x0A);  // "Средняя" was taken
  }

  // A poll that drops the connection says what happened on the line.
  void droppedPollNamesTheLine_data() {
    QTest::addColumn<QString>("kind");
    // The fault kind travels as an int, a type the data table handles without registration, and is
    // cast back in the test.
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("line");
    QTest::newRow("addressed, silence") << "addressed" << int(sim::FaultKind::Silence) << "the sensor stopped answering";
    QTest::newRow("addressed, wrong CRC") << "addressed" << int(sim::FaultKind::WrongCrc) << "the sensor's replies are damaged (wrong checksum)";
    QTest::newRow("analog, garbage") << "analog" << int(sim::FaultKind::Garbage) << "the sensor's replies are damaged (wrong checksum)";
    QTest::newRow("analog, line gone") << "analog" << int(sim::FaultKind::HangUp) << "the port went away or the line broke";
  }
  void droppedPollNamesTheLine() {
    QFETCH(QString, kind);
    QFETCH(int, fault);
    QFETCH(QString, line);
    Sensors sensors;
    QVERIFY(sensors.start());
    // The polls: an Addressed status request, a PagedAnalog page 2 read. The connection's own
    // first poll passes (a fault that changes nothing), the command's polls and their retries
    // meet the fault.
    const auto isPoll = [kind](const Bytes& f) {
      // An addressed request is known by its command byte alone, whatever its address. The analog
      // read is compared as a whole frame, so reads of other pages pass untouched. kind is
      // captured by value because the sensor keeps the function.
      return kind == "addressed" ? f.size() > 2 && f[2] == addressed::kStatus : f == paged::pageReadFrame(2);
    };
    // The two sensors have different types, so one side is cast to the common base to let the
    // conditional give a single reference. Any kind but "addressed" means analog here, which
    // covers the rows above.
    sim::SimDevice& device = kind == "addressed" ? static_cast<sim::SimDevice&>(sensors.addressed) : *sensors.analog;
    // The order of the injections matters. This fault, a delay of zero, takes the connection's
    // poll; were it missing, the connection itself would fail and the status poll would never be
    // reached.
    device.injectFault({sim::FaultKind::Delay, 0, {}, isPoll});
    // One fault is used per matching frame, so several are queued: with a single one a retry would
    // get a good answer and the command would succeed.
    for (int i = 0; i < 6; ++i) device.injectFault({static_cast<sim::FaultKind>(fault), 0, {}, isPoll});
    const Run r = cli(withPort({"status"}, sensors.port(kind)));
    QVERIFY2(r.exitCode == 6, qPrintable(QString("exit %1\n%2").arg(r.exitCode).arg(r.err)));
    // The text after the colon is what tells the rows apart, since all of them end with status 6.
    QVERIFY2(r.err.contains("tavrin-cli: exchange failed: " + line), qPrintable(r.err));
  }

  // The password's answer to a settings write: a sensor that says no refused (5); no answer,
  // or one cut or garbled on the line, is the line's fault (6). Nothing is written either way.
  void passwordAnswerFaults_data() {
    QTest::addColumn<int>("fault");  // -1: none, the sensor holds another password
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("line");
    // The only row in which the sensor's answer arrives whole, and so the only one with status 5.
    QTest::newRow("wrong password") << -1 << 5 << "refused by the sensor (Install: the sensor did not accept)";
    QTest::newRow("silence") << int(sim::FaultKind::Silence) << 6 << "exchange failed";
    QTest::newRow("wrong last byte") << int(sim::FaultKind::WrongCrc) << 6 << "came damaged";
    QTest::newRow("garbage") << int(sim::FaultKind::Garbage) << 6 << "came damaged";
    QTest::newRow("cut to one byte") << int(sim::FaultKind::Cut) << 6 << "came damaged";
    QTest::newRow("1.5 s late") << int(sim::FaultKind::Delay) << 6 << "exchange failed";
  }
  void passwordAnswerFaults() {
    QFETCH(int, fault);
    QFETCH(int, exitCode);
    QFETCH(QString, line);
    Sensors sensors;
    QVERIFY(sensors.start());
    if (fault < 0) {
      // The simulator now holds another password than the one the program sends, so it turns the
      // program down in a well-formed answer.
      sensors.digital->setPassword("00000000");
    } else {
      // One initializer serves all the fault kinds: the 1 goes with the row cut to one byte and
      // the 1500 ms with the late row.
      sim::Fault f{static_cast<sim::FaultKind>(fault), 1, std::chrono::milliseconds(1500), {}};
      // Matches only the frame that carries the password, byte for byte. Finding the sensor and
      // reading its pages go on undisturbed, so the failure can come from that step alone.
      f.match = [](const Bytes& frame) { return frame == Bytes{'6', '1', '8', '2', '3', '5', '4', '7'}; };
      sensors.digital->injectFault(f);
    }
    const Run r = cli(withPort({"settings", "set", "varS=Средняя", "-q"}, sensors.port("digital")));
    QVERIFY2(r.exitCode == exitCode, qPrintable(QString("exit %1\n%2").arg(r.exitCode).arg(r.err)));
    QVERIFY2(r.err.contains(line), qPrintable(r.err));
    // The password comes before the page 3 write, so whichever way the answer fails, the count of
    // accepted writes stays at 0.
    QCOMPARE(sensors.writes("digital"), 0);
  }

  // The expected objects hold only the keys worth checking. Other keys in the output, such as the
  // time, are allowed and not compared.
  void jsonReadsBack_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QJsonObject>("expected");
    QTest::newRow("find") << "addressed" << QStringList{"find", "--json"}
                          << QJsonObject{{"kind", "Addressed"}, {"address", 1}, {"firmware", 195}};
    // "%1": the port. The percentage rounded as the text rounds it (2048 of 4095 is 50.012...).
    QTest::newRow("status addressed")
        << "addressed" << QStringList{"status", "--json"}
        << QJsonObject{{"kind", "Addressed"}, {"port", "%1"}, {"address", 1}, {"level", 2048}, {"unit", "N"},
                       {"temperature", 23}, {"cnt", 120000}, {"percent", 50.0}, {"stable", false}};
    QTest::newRow("status digital") << "digital" << QStringList{"status", "--json"}
                                    << QJsonObject{{"kind", "PagedDigital"}, {"port", "%1"}, {"address", 1}, {"percent", 53.0}};
    // QJsonValue() is null, which differs from the undefined value a missing key gives. The
    // address and temperature keys must therefore be present and hold null.
    QTest::newRow("status analog") << "analog" << QStringList{"status", "--json"}
                                   << QJsonObject{{"kind", "PagedAnalog"}, {"port", "%1"}, {"address", QJsonValue()},
                                                  {"level", 54}, {"unit", "%"}, {"temperature", QJsonValue()}};
    // A profile, which settings set --from takes back.
    QTest::newRow("settings digital") << "digital" << QStringList{"settings", "get", "--json"}
                                      << QJsonObject{{"format", "tavrin-monitor-profile"}, {"version", 1}, {"kind", "PagedDigital"},
                                                     {"settings", QJsonObject{{"VarComSpeed", "19200"}, {"varMaxD", "4095"}, {"varMinD", "0"},
                                                                              {"varAutoGenType", "Нет"}, {"varAutoGenint", "1"}, {"varS", "Средняя"}}}};
    // The port is left out, as the calculation needs no sensor.
    QTest::newRow("calculate") << "" << QStringList{"calculate", "14", "--json"}
                               << QJsonObject{{"full", 30193}, {"empty", 20427}};
  }
  void jsonReadsBack() {
    QFETCH(QString, kind);
    QFETCH(QStringList, args);
    QFETCH(QJsonObject, expected);
    Sensors sensors;
    QVERIFY(sensors.start());
    const QString port = sensors.port(kind);
    const Run r = cli(kind.isEmpty() ? args : withPort(args, port));
    QCOMPARE(r.exitCode, 0);
    // Exactly one newline means the object stands on one line, so a script can read the output
    // line by line.
    QCOMPARE(r.out.count('\n'), 1);
    const QJsonObject got = jsonLine(r.out);
    for (auto it = expected.begin(); it != expected.end(); ++it) {
      // The marker is compared as a whole value because the expected values have types: numbers,
      // booleans and nulls cannot go through QString::arg. It is looked for at the top level only,
      // not inside the nested settings.
      const QJsonValue want = it.value() == QJsonValue("%1") ? QJsonValue(port) : it.value();
      QVERIFY2(got.value(it.key()) == want, qPrintable(it.key() + ": " + r.out));
    }
  }

  // Each row is written by one run and read back by another, so the values have to come from the
  // sensor and not from the program's memory.
  void settingsRoundTrip_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("assignments");
    QTest::addColumn<QJsonObject>("readBack");
    QTest::newRow("addressed") << "addressed" << QStringList{"varS=Средняя", "varT=0", "varD=0"}
                               << QJsonObject{{"varS", "Средняя"}, {"varT", "0"}, {"varD", "0"}};
    // This write changes the address the sensor answers to. The reading run is given only the
    // port, so it has to find the sensor at 7 by itself.
    QTest::newRow("addressed address") << "addressed" << QStringList{"valueIP=7"} << QJsonObject{{"valueIP", "7"}};
    QTest::newRow("digital") << "digital" << QStringList{"varMinD=10", "varMaxD=3000", "varAutoGenint=7", "varAutoGenType=Бинарная"}
                             << QJsonObject{{"varMinD", "10"}, {"varMaxD", "3000"}, {"varAutoGenint", "7"}, {"varAutoGenType", "Бинарная"}};
    // The limits depend on the output type set in the same command: 30 to 1000 is taken for
    // frequency, while refusedValueSendsNothing has a minimum of 16 refused for the current
    // output. varRez=1 also goes only with frequency.
    QTest::newRow("analog frequency") << "analog" << QStringList{"varTypeA=Частотный", "varMinD=30", "varMaxD=1000", "varRez=1"}
                                      << QJsonObject{{"varTypeA", "Частотный"}, {"varMinD", "30"}, {"varMaxD", "1000"}, {"varRez", "1"}};
    // varTypeA is not given, so the sensor's present type, Аналоговый, decides which limits apply.
    QTest::newRow("analog current") << "analog" << QStringList{"varMinD=5", "varMaxD=15", "varS=Отключена"}
                                    << QJsonObject{{"varMinD", "5"}, {"varMaxD", "15"}, {"varS", "Отключена"}};
    // Enumerated values by their ASCII names, in any case.
    QTest::newRow("addressed ascii") << "addressed" << QStringList{"varS=medium"} << QJsonObject{{"varS", "Средняя"}};
    // "Character" with a capital and "MINIMUM" in the next row cover the case rule. What is read
    // back is the sensor's own Russian name, never the ASCII one.
    QTest::newRow("digital ascii") << "digital" << QStringList{"varAutoGenType=Character", "varS=off"}
                                   << QJsonObject{{"varAutoGenType", "Символьная"}, {"varS", "Отключена"}};
    QTest::newRow("analog ascii") << "analog" << QStringList{"varTypeA=frequency", "varS=MINIMUM"}
                                  << QJsonObject{{"varTypeA", "Частотный"}, {"varS", "Минимальная"}};
  }
  void settingsRoundTrip() {
    QFETCH(QString, kind);
    QFETCH(QStringList, assignments);
    QFETCH(QJsonObject, readBack);
    Sensors sensors;
    QVERIFY(sensors.start());
    const QString port = sensors.port(kind);
    // The words are joined into one list, so each KEY=VALUE reaches the program as an argument of
    // its own, without a shell.
    const Run set = cli(withPort(QStringList{"settings", "set"} + assignments, port));
    QVERIFY2(set.exitCode == 0, qPrintable(set.err));
    // The address is the sensor's own: a profile holds it only when asked to.
    const Run get = cli(withPort({"settings", "get", "--json", "--with-address"}, port));
    QCOMPARE(get.exitCode, 0);
    // If the output is not a profile this is an empty object, and the first comparison below
    // fails. Profile values are strings, so valueIP is compared with "7" and not with the number
    // 7.
    const QJsonObject got = jsonLine(get.out).value("settings").toObject();
    for (auto it = readBack.begin(); it != readBack.end(); ++it)
      QVERIFY2(got.value(it.key()) == it.value(), qPrintable(it.key() + ": " + get.out));
  }

  // Most rows break one rule each, and some put a good value beside the bad one to show that the
  // good one is not sent alone.
  void refusedValueSendsNothing_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("assignments");
    QTest::addColumn<QString>("asciiNames");  // that a refused enumerated value could have been typed as
    QTest::newRow("filter") << "addressed" << QStringList{"varS=Сильная"} << "maximum, medium, minimum, off";
    // varS is valid here, yet it must not be written: one bad value refuses the whole command.
    QTest::newRow("address 0") << "addressed" << QStringList{"varS=Средняя", "valueIP=0"} << "";
    // Each flag may be 1 by itself; it is the two together that are refused.
    QTest::newRow("frequency with generation") << "addressed" << QStringList{"varFrequency=1", "varG=1"} << "";
    QTest::newRow("flag") << "addressed" << QStringList{"varT=yes"} << "";
    // Both values are wrong, but the flag is met first. The message is about the flag, so no list
    // of names for the filter may appear.
    QTest::newRow("flag before a filter") << "addressed" << QStringList{"varT=yes", "varS=strong"} << "";
    QTest::newRow("digital range") << "digital" << QStringList{"varMinD=10", "varMaxD=5"} << "";
    QTest::newRow("digital speed") << "digital" << QStringList{"VarComSpeed=1234"} << "";
    QTest::newRow("digital interval") << "digital" << QStringList{"varAutoGenint=0"} << "";
    // The opposite of the flag row: varS=off is good, so the names listed must be those of
    // varAutoGenType.
    QTest::newRow("digital generation") << "digital" << QStringList{"varS=off", "varAutoGenType=hex"} << "none, binary, character";
    // 16 is below the maximum of 20, so it is the limit on the minimum itself that refuses it.
    QTest::newRow("analog minimum") << "analog" << QStringList{"varMinD=16", "varMaxD=20"} << "";
    QTest::newRow("analog decimal") << "analog" << QStringList{"varMinD=4.5", "varMaxD=20"} << "";
    QTest::newRow("analog output type") << "analog" << QStringList{"varTypeA=pulse"} << "analog, frequency";
    // The sensor starts with the current output and the command does not change it, so the pull-up
    // has nothing to apply to.
    QTest::newRow("pull-up on current output") << "analog" << QStringList{"varRez=1"} << "";
  }
  void refusedValueSendsNothing() {
    QFETCH(QString, kind);
    QFETCH(QStringList, assignments);
    QFETCH(QString, asciiNames);
    Sensors sensors;
    QVERIFY(sensors.start());
    const Run r = cli(withPort(QStringList{"settings", "set"} + assignments, sensors.port(kind)));
    QVERIFY2(r.exitCode == 2, qPrintable(r.err));
    QVERIFY2(r.err.contains("refused"), qPrintable(r.err));
    // The names are offered only for enumerated values; for a number or a flag such a hint would
    // mislead. The newline in the other branch makes sure that the list ends where the row says.
    if (asciiNames.isEmpty()) QVERIFY2(!r.err.contains("ASCII"), qPrintable(r.err));
    else QVERIFY2(r.err.contains("; or by ASCII name: " + asciiNames + "\n"), qPrintable(r.err));
    // The program may still read from the sensor to learn its kind and present settings. Only
    // writes are counted.
    QCOMPARE(sensors.writes(kind), 0);
  }

  // Each row of a watch, JSON or text, says when it was taken.
  void watchEndsOnSigint_data() {
    QTest::addColumn<bool>("json");
    QTest::newRow("json") << true;
    QTest::newRow("text") << false;
  }
  // Three rows are awaited before the signal, so it reaches a watch that is already running and
  // not a program still starting up.
  void watchEndsOnSigint() {
    QFETCH(bool, json);
    Sensors sensors;
    QVERIFY(sensors.start());
    QProcess p;
    QStringList args{"status", "--watch", "--interval", "0.2"};
    if (json) args << "--json";
    p.start(TAVRIN_CLI_PATH, withPort(args, sensors.port("addressed")));
    QVERIFY(p.waitForStarted());
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    // The time limit keeps the loop from hanging if the watch prints nothing. The line count is
    // checked again afterwards because the loop can end either way.
    while (out.count('\n') < 3 && clock.elapsed() < 20000) {
      p.waitForReadyRead(200);
      out += p.readAllStandardOutput();
    }
    QVERIFY2(out.count('\n') >= 3, out.constData());
    ::kill(static_cast<pid_t>(p.processId()), SIGINT);
    QVERIFY(p.waitForFinished(10000));
    // A process killed by the signal reports CrashExit. NormalExit shows that the program caught
    // the signal and left by itself, and only then does its exit code mean anything.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    // Picks up what was written between the last read and the exit. Without it a row cut short at
    // the end would go unseen.
    out += p.readAllStandardOutput();
    // Whole lines only, each one reading with its time.
    QVERIFY(out.endsWith('\n'));
    // Date and time to the millisecond with a numeric offset, for example
    // 2024-01-31T08:05:09.120+03:00. It has no anchors, so it can be used inside the row pattern
    // and by itself.
    const QString time = "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d\\d:\\d\\d";
    // Everything is fixed except the time and stable, which may change from no to yes as equal
    // readings follow one another.
    const QRegularExpression row("^time=" + time + " level=2048 unit=N temperature=23 cnt=120000 percent=50.0 stable=(yes|no)$");
    // trimmed removes the last newline, so the split leaves no empty line at the end to fail the
    // match.
    for (const QByteArray& line : out.trimmed().split('\n')) {
      if (json) {
        const QJsonObject reading = jsonLine(QString::fromUtf8(line));
        QCOMPARE(reading.value("cnt").toInt(), 120000);
        QVERIFY2(QRegularExpression("^" + time + "$").match(reading.value("time").toString()).hasMatch(), line.constData());
      } else {
        QVERIFY2(row.match(QString::fromUtf8(line)).hasMatch(), line.constData());
      }
    }
  }

  // Ctrl+C or SIGTERM ends a command that talks to a sensor at once, with one status: 130
  // while nothing was written, 6 once a write went out (the sensor may have taken it). The
  // sensor falls silent first, so the command is surely mid-exchange when the signal comes.
  void interruptEndsTheCommand_data() {
    // Signals are sent at a known point of the exchange, and the status must depend on whether a
    // write had gone out, not on which signal came.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("silentAfter");  // the command byte after which the sensor is silent; 0: at once
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("line");
    // 130 is the shell's usual status for SIGINT, 128 + 2. The SIGTERM row expects the same
    // number, so scripts have one value to test for.
    QTest::newRow("find, SIGINT") << QStringList{"find"} << SIGINT << 0 << 130 << "interrupted: nothing was written";
    QTest::newRow("find, SIGTERM") << QStringList{"find"} << SIGTERM << 0 << 130 << "interrupted: nothing was written";
    QTest::newRow("settings set, SIGINT") << QStringList{"settings", "set", "varS=Средняя"} << SIGINT
                                          << int(addressed::kSettingsWrite) << 6 << "the sensor may have taken it";
    QTest::newRow("calibrate, SIGTERM") << QStringList{"calibrate", "full", "--value", "300000"} << SIGTERM
                                        << int(addressed::kForcedFull) << 6 << "the sensor may have taken it";
  }
  void interruptEndsTheCommand() {
    QFETCH(QStringList, args);
    QFETCH(int, signal);
    QFETCH(int, silentAfter);
    QFETCH(int, exitCode);
    QFETCH(QString, line);
    Sensors sensors;
    QVERIFY(sensors.start());
    // One flag for all the matchers and for the test. The shared pointer keeps it alive as long as
    // a matcher held by the sensor refers to it, and the atomic lets the test read it while a
    // matcher may be setting it. It starts as true for the find rows.
    auto silent = std::make_shared<std::atomic<bool>>(silentAfter == 0);
    for (int i = 0; i < 100; ++i)
      sensors.addressed.injectFault({sim::FaultKind::Silence, 0, {}, [silent, silentAfter](const Bytes& f) {
                                       // The old value is returned, so the call that first sees
                                       // the chosen command byte sets the flag and itself
                                       // declines; calls after it match. Until then every frame of
                                       // the connection is answered, which lets the command get as
                                       // far as its write.
                                       const bool was = silent->load();
                                       if (f.size() > 2 && f[2] == silentAfter) silent->store(true);
                                       return was;
                                     }});
    // True once the flag is set and the sensor has logged the frame in question: any frame when
    // silentAfter is 0, otherwise one with that command byte. A signal sent earlier could find a
    // write not yet made, and the status would be 130 and not 6.
    const auto heardSilence = [&] {
      if (!silent->load()) return false;
      for (const auto& f : sensors.addressed.received())
        if (silentAfter == 0 || (f.size() > 2 && f[2] == silentAfter)) return true;
      return false;
    };
    QProcess p;
    p.start(TAVRIN_CLI_PATH, withPort(args, sensors.port("addressed")));
    QVERIFY(p.waitForStarted());
    QByteArray out, err;
    // Also drains both streams while it waits, so the output is split between these buffers and
    // what finish returns. The checks below therefore look at both parts.
    QVERIFY2(readUntil(p, out, err, heardSilence), err.constData());
    ::kill(static_cast<pid_t>(p.processId()), signal);
    const Run r = test::finish(p);
    QVERIFY2(r.exitCode == exitCode, qPrintable(QString("exit %1\n%2%3").arg(r.exitCode).arg(QString::fromUtf8(err), r.err)));
    QVERIFY2((QString::fromUtf8(err) + r.err).contains(line), qPrintable(QString::fromUtf8(err) + r.err));
    // An interrupted command leaves nothing on standard output that a script could take for a
    // result.
    QVERIFY(out.isEmpty() && r.out.isEmpty());
  }

  // What settings get prints, settings set takes back as it stands: the settings are
  // written unchanged and the calibration points, which a write does not take, are skipped
  // with one line each.
  void getOutputIsTakenBySet_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("addressed") << "addressed";
    QTest::newRow("digital") << "digital";
    QTest::newRow("analog") << "analog";
  }
  void getOutputIsTakenBySet() {
    QFETCH(QString, kind);
    Sensors sensors;
    QVERIFY(sensors.start());
    const QString port = sensors.port(kind);
    const Run get = cli(withPort({"settings", "get"}, port));
    QCOMPARE(get.exitCode, 0);
    // The text ends with a newline, so a plain split would add an empty last word, and set would
    // receive it as an argument.
    const QStringList lines = get.out.split('\n', Qt::SkipEmptyParts);
    // Guards the rest of the test: with next to no output the comparisons below would say little.
    QVERIFY(lines.size() >= 4);
    const Run set = cli(withPort(QStringList{"settings", "set"} + lines, port));
    QVERIFY2(set.exitCode == 0, qPrintable(set.err));
    // The multiline option lets ^ and $ match at each line, so this counts whole lines. Each key
    // must be reported exactly once.
    for (const QString key : {"valueF", "valueE"})
      QVERIFY2(set.err.count(QRegularExpression("^tavrin-cli: skipped " + key + ": .*$", QRegularExpression::MultilineOption)) == 1,
               qPrintable(set.err));
    // With the two skipped lines found above, a total of two leaves no room for any other message.
    QCOMPARE(set.err.count("tavrin-cli: "), 2);
    // set prints the settings after writing in the form get uses, the calibration points included.
    // The next line reads them again in a new run, to check the sensor and not just the printed
    // text.
    QCOMPARE(set.out, get.out);
    QCOMPARE(cli(withPort({"settings", "get"}, port)).out, get.out);
  }

  // A command line that cannot be understood: one line for what was wrong, one pointing to
  // the help (the command's own where the command is known), status 2, nothing sent.
  void wrongCommandLine_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("err");
    // clang-format off
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << "tavrin-cli: unknown command: frobnicate\ntry 'tavrin-cli --help'\n";
    // The run still gets --no-scan and --port from the helper, so options alone must not be taken
    // for a command.
    QTest::newRow("no command") << QStringList{} << "tavrin-cli: no command given\ntry 'tavrin-cli --help'\n";
    QTest::newRow("unknown option") << QStringList{"status", "--colour"} << "tavrin-cli: unknown option: --colour\ntry 'tavrin-cli status --help'\n";
    // --watch is a known option, so the message says that it does not apply here and not that it
    // is unknown.
    QTest::newRow("option of another command") << QStringList{"find", "--watch"} << "tavrin-cli: --watch does not apply to find\ntry 'tavrin-cli find --help'\n";
    QTest::newRow("bad value") << QStringList{"status", "--interval", "fast"} << "tavrin-cli: --interval needs a number of seconds from 0.05 to 86400\ntry 'tavrin-cli status --help'\n";
    QTest::newRow("wrong word") << QStringList{"calibrate", "middle"} << "tavrin-cli: calibrate needs full or empty\ntry 'tavrin-cli calibrate --help'\n";
    QTest::newRow("settings verb") << QStringList{"settings", "put"} << "tavrin-cli: settings needs get or set\ntry 'tavrin-cli settings --help'\n";
    QTest::newRow("unknown key") << QStringList{"settings", "set", "colour=red"} << "tavrin-cli: unknown setting: colour\ntry 'tavrin-cli settings --help'\n";
    QTest::newRow("scan words") << QStringList{"scan", "now"} << "tavrin-cli: scan takes no words\ntry 'tavrin-cli scan --help'\n";
    // Each option is valid by itself with settings get; the pair is refused because a profile
    // keeps the sensor's own names.
    QTest::newRow("ascii profile") << QStringList{"settings", "get", "--ascii", "--json"} << "tavrin-cli: --ascii is for the KEY=VALUE lines: a profile (--json) keeps the sensor's own names\ntry 'tavrin-cli settings --help'\n";
    QTest::newRow("ascii set") << QStringList{"settings", "set", "varS=medium", "--ascii"} << "tavrin-cli: --ascii is for settings get\ntry 'tavrin-cli settings --help'\n";
    QTest::newRow("restore timeout") << QStringList{"restore", "--timeout", "soon"} << "tavrin-cli: --timeout needs a number of seconds from 0.05 to 86400\ntry 'tavrin-cli restore --help'\n";
    // clang-format on
  }
  void wrongCommandLine() {
    QFETCH(QStringList, args);
    QFETCH(QString, err);
    // A working sensor is on the port for every row, so an empty record of received frames shows
    // that the program held back and not that there was nobody to hear it.
    Sensors sensors;
    QVERIFY(sensors.start());
    const Run r = cli(withPort(args, sensors.port("addressed")));
    QCOMPARE(r.exitCode, 2);
    // The full text is compared, both lines and nothing more, so a change of wording in the
    // program has to be made here as well.
    QCOMPARE(r.err, err);
    QVERIFY(r.out.isEmpty());
    // Not even the search for a sensor may have begun. The cast gives both sides the same type,
    // which QCOMPARE requires.
    QCOMPARE(sensors.addressed.received().size(), std::size_t(0));
  }

  // COMMAND --help: that command's synopsis and options, not the others'.
  void commandHelp_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("has");
    QTest::addColumn<QStringList>("hasNot");
    QTest::newRow("whole") << QStringList{"--help"}
                           << QStringList{"Usage: tavrin-cli COMMAND [options]", "calibrate full|empty", "--csv", "tavrin-cli COMMAND --help",
                                          "varTypeA: analog (Аналоговый), frequency (Частотный)"}
                           << QStringList{};
    QTest::newRow("status") << QStringList{"status", "--help"}
                            << QStringList{"Usage: tavrin-cli status [--watch]", "--csv", "--address N", "searches again"}
                            << QStringList{"calibrate full", "--with-address", "Commands:"};
    // The short option stands before the command here, so the help has to be chosen from the whole
    // line and not from the word in front of it.
    QTest::newRow("settings") << QStringList{"-h", "settings"}
                              << QStringList{"Usage: tavrin-cli settings get", "       tavrin-cli settings set KEY=VALUE",
                                             "varS: maximum (Максимальная), medium (Средняя)", "character (Символьная)"}
                              << QStringList{"--csv", "remote decode"};
    // The calculation uses no port, so its help must not offer the port options.
    QTest::newRow("calculate") << QStringList{"calculate", "--help"} << QStringList{"Usage: tavrin-cli calculate LENGTH"}
                               << QStringList{"--port", "--speed"};
    // With --help an unknown command gives the general help and status 0, while without it
    // wrongCommandLine expects status 2.
    QTest::newRow("unknown command") << QStringList{"frobnicate", "--help"} << QStringList{"Commands:"} << QStringList{};
  }
  void commandHelp() {
    QFETCH(QStringList, args);
    QFETCH(QStringList, has);
    QFETCH(QStringList, hasNot);
    // No port is passed and no sensor is started: help has to work without either.
    const Run r = cli(args);
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.err.isEmpty());
    for (const QString& text : has) QVERIFY2(r.out.contains(text), qPrintable(text + "\n" + r.out));
    for (const QString& text : hasNot) QVERIFY2(!r.out.contains(text), qPrintable(text + "\n" + r.out));
  }

  // A watch outlives a line that goes quiet: it says so, searches again once an interval,
  // says when the sensor is back, and its readings go on; Ctrl+C still ends it with 0.
  void watchRidesOverADrop() {
    // The steps depend on each other: readings first, then silence, then searches, then answers
    // again. Each step waits for a sign of the one before it, so the test does not rely on fixed
    // pauses.
    Sensors sensors;
    QVERIFY(sensors.start());
    QProcess p;
    p.start(TAVRIN_CLI_PATH, withPort({"status", "--watch", "--interval", "0.2", "--csv"}, sensors.port("addressed")));
    QVERIFY(p.waitForStarted());
    QByteArray out, err;
    // Three lines are the header and at least two readings.
    QVERIFY2(readUntil(p, out, err, [&] { return out.count('\n') >= 3; }), out.constData());
    // The line goes quiet: no frame gets an answer.
    for (int i = 0; i < 1000; ++i) sensors.addressed.injectFault({sim::FaultKind::Silence, 0, {}, {}});
    QVERIFY2(readUntil(p, out, err, [&] { return err.contains("tavrin-cli: connection lost"); }), err.constData());
    // Taken after the loss has been reported, so rows printed before the drop are already counted.
    const qsizetype before = out.count('\n');
    // At least two searches after the drop, each probing the line again.
    const std::size_t heard = sensors.addressed.received().size();
    // The condition looks at the sensor and not at the output, since the searches themselves print
    // nothing that could be waited for.
    QVERIFY(readUntil(p, out, err, [&] { return sensors.addressed.received().size() > heard + 2; }));
    // While the line is silent no row may appear, neither a repeated old reading nor an empty one.
    QCOMPARE(out.count('\n'), before);
    // Removes the queued silences that are left over; until then the sensor would go on ignoring
    // the searches.
    sensors.addressed.clearFaults();
    QVERIFY2(readUntil(p, out, err, [&] { return err.contains("tavrin-cli: connected again: kind=Addressed"); }), err.constData());
    // before still holds, as no row was added during the silence, so this asks for two fresh
    // readings after the return.
    QVERIFY2(readUntil(p, out, err, [&] { return out.count('\n') >= before + 2; }), out.constData());
    ::kill(static_cast<pid_t>(p.processId()), SIGINT);
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    out += p.readAllStandardOutput();
    err += p.readAllStandardError();
    // One message for the whole outage, though several searches failed during it.
    QCOMPARE(err.count("connection lost"), 1);
    QCOMPARE(err.count("connected again"), 1);
    // One header, then rows of readings only.
    const QList<QByteArray> rows = out.trimmed().split('\n');
    // The header must not be printed again when the connection comes back, or a reader of the CSV
    // would take it for a row.
    QCOMPARE(out.count("time,kind"), 1);
    // Starts at 1 to pass over the header. Rows from both sides of the drop must show the same
    // kind, address, level and unit.
    for (qsizetype i = 1; i < rows.size(); ++i) QVERIFY2(rows[i].contains(",Addressed,1,2048,N,"), rows[i].constData());
  }

  // Times carry their offset from UTC, whatever the zone, in JSON and CSV.
  void timesCarryTheirOffset_data() {
    QTest::addColumn<QString>("tz");
    QTest::addColumn<QString>("offset");
    QTest::newRow("utc") << "UTC0" << "+00:00";
    // In a POSIX TZ value the number is what is added to local time to get UTC, so its sign is the
    // reverse of the printed offset: -5:30 means east and gives +05:30, and 3 in the next row
    // gives -03:00.
    QTest::newRow("east, half hours") << "XYZ-5:30" << "+05:30";
    QTest::newRow("west") << "XYZ3" << "-03:00";
  }
  void timesCarryTheirOffset() {
    QFETCH(QString, tz);
    QFETCH(QString, offset);
    Sensors sensors;
    QVERIFY(sensors.start());
    // The offset is escaped because a bare "+" would be read as a repeat sign and not as the
    // character.
    const QRegularExpression time("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}" + QRegularExpression::escape(offset) + "$");
    // The zone is set for the child process only, so the test's own time and later rows are not
    // affected.
    const Run json = cliWith({"TZ=" + tz}, withPort({"status", "--json"}, sensors.port("addressed")));
    QCOMPARE(json.exitCode, 0);
    const QString jsonTime = jsonLine(json.out).value("time").toString();
    QVERIFY2(time.match(jsonTime).hasMatch(), qPrintable(jsonTime));
    const Run csv = cliWith({"TZ=" + tz}, withPort({"status", "--csv"}, sensors.port("addressed")));
    QCOMPARE(csv.exitCode, 0);
    const QString csvTime = csv.out.split('\n').value(1).section(',', 0, 0);
    QVERIFY2(time.match(csvTime).hasMatch(), qPrintable(csv.out));
    // A profile's time, to the second.
    const Run profile = cliWith({"TZ=" + tz}, withPort({"settings", "get", "--json"}, sensors.port("addressed")));
    QCOMPARE(profile.exitCode, 0);
    const QString saved = jsonLine(profile.out).value("saved").toString();
    // The pattern has no fraction of a second, so a profile time with milliseconds would be
    // refused.
    const QRegularExpression second("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d" + QRegularExpression::escape(offset) + "$");
    QVERIFY2(second.match(saved).hasMatch(), qPrintable(profile.out));
  }

  // The expected request is computed by CreateZapr in the test, not written out, so the command
  // and the service tab cannot drift apart unnoticed. The zapr texts are handed to it as they
  // stand and must not be reworded.
  void remoteMatchesServiceTab_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("zapr");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("level");
    QTest::newRow("status") << QStringList{"status", "valueIPforGen=5"} << "Текущие настройки и сотояние" << "5" << "";
    // 4294967295 is 2^32 - 1, the largest level that fits in 32 bits. One more is refused in
    // remoteRefused.
    QTest::newRow("full") << QStringList{"full", "valueIPforGen=12", "Newlevel=4294967295"} << "Установить полный" << "12"
                          << "4294967295";
    // The type is given by its Russian name here and by a short English word in the other rows;
    // both forms must be taken.
    QTest::newRow("empty") << QStringList{"Установить пустой", "valueIPforGen=3", "Newlevel=1000"} << "Установить пустой"
                           << "3" << "1000";
    QTest::newRow("settings") << QStringList{"settings", "valueIPforGen=9", "NewVarD=1", "NewvarT=1", "NewvarS=Средняя"}
                              << "Изменение настроек" << "9" << "";
  }
  void remoteMatchesServiceTab() {
    QFETCH(QStringList, args);
    QFETCH(QString, zapr);
    QFETCH(QString, address);
    QFETCH(QString, level);
    addressed::RemoteRequestForm form;
    form.zapr = zapr.toStdString();
    form.address = address.toStdString();
    form.level = level.toStdString();
    // The form is filled from the same words the command receives. A flag that is not in the row
    // stays false, as an unticked box would.
    form.newVarD = args.contains("NewVarD=1");
    form.newvarT = args.contains("NewvarT=1");
    if (args.contains("NewvarS=Средняя")) form.newvarS = "Средняя";
    const auto expected = addressed::CreateZapr(form).text;
    // The text is optional, so it has to be checked before it is dereferenced below.
    QVERIFY(expected);
    const Run r = cli(QStringList{"remote", "request"} + args);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QString::fromStdString(*expected) + "\n");

    // Its own reply, decoded by the command as the service tab's decoder shows it.
    const std::string reply = "3E02F01D6419722000001F43000017580000530080000002";
    // The test and the command decode the same reply, and the lines are compared in full and in
    // order.
    const auto decoded = addressed::Decode(reply);
    // In Russian, as the tab has them in its source (in English they are translated).
    const Run d = cli({"remote", "decode", QString::fromStdString(reply), "--lang", "ru"});
    QCOMPARE(d.exitCode, 0);
    QStringList lines;
    for (const auto& l : decoded.lines) lines << QString::fromStdString(l);
    QCOMPARE(d.out, lines.join('\n') + "\n");
    // Starts like a packet but breaks off after three bytes, so it is the length that is refused
    // and not the start.
    const Run bad = cli({"remote", "decode", "3E02F0", "--lang", "ru"});
    QCOMPARE(bad.exitCode, 2);
    // Only the first 20 characters are looked for, enough to recognise the message without tying
    // the test to all of its text.
    QVERIFY(bad.err.contains(QString::fromUtf8(addressed::kTooShortText.data(), addressed::kTooShortText.size()).left(20)));
  }

  // For scripts, the record's fields as it holds them; a settings byte outside its table
  // gives nulls, where the message box says "ошибка".
  void remoteDecodeJson_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QJsonObject>("fields");
    const QJsonObject fields{{"address", 2},      {"range", 4095},        {"frequency", false}, {"generation", false},
                             {"thermal", true},   {"filter", "Отключена"}, {"full", 22551},      {"empty", 17183},
                             {"level", 6500},     {"temperature", 29},    {"cnt", 8306}};
    QTest::newRow("decoded") << "3E02F01D6419722000001F43000017580000530080000002" << fields;
    QJsonObject unknownFlags = fields;
    // The three fields go null together, while thermal and filter keep their values: one unknown
    // byte must not cost the fields that can still be read.
    for (const char* key : {"range", "frequency", "generation"}) unknownFlags[key] = QJsonValue();
    // The "xx " in front shows that text before the start of the packet is skipped.
    QTest::newRow("flags outside the table") << "xx 3E02F01D6419722000001F43000017580000530001000002" << unknownFlags;
    QJsonObject medium = fields;
    medium["filter"] = "Средняя";
    medium["thermal"] = false;
    medium["range"] = 1023;
    medium["generation"] = true;
    QTest::newRow("other settings") << "3E02F01D6419722000001F43000017580000530010008A02" << medium;
  }
  void remoteDecodeJson() {
    QFETCH(QString, reply);
    QFETCH(QJsonObject, fields);
    const Run r = cli({"remote", "decode", reply, "--json"});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(r.out.count('\n'), 1);
    // The whole object is compared, unlike in jsonReadsBack, so an added or missing field fails
    // the test.
    QCOMPARE(jsonLine(r.out), fields);
  }

  // What the service tab shows as "00" or answers with a message box builds or decodes
  // nothing: a script is told so by the status, not handed "00".
  void remoteRefused_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("said");
    QTest::newRow("full without a level") << QStringList{"request", "full", "valueIPforGen=5"} << "needs Newlevel";
    // 4294967296 is 2^32, one more than fits. It must be refused and not wrap round to 0.
    QTest::newRow("empty beyond 32 bits") << QStringList{"request", "empty", "valueIPforGen=5", "Newlevel=4294967296"}
                                          << "needs Newlevel";
    QTest::newRow("decode without 3E") << QStringList{"decode", "hello"} << "Packet start not found";
    // As long as a complete reply, with a single Z near the end, so neither the start nor the
    // length gives a reason to refuse it.
    QTest::newRow("decode, not hex") << QStringList{"decode", "3E02F01D6419722000001F43000017580000530080000Z02"}
                                     << "not hexadecimal digits";
  }
  void remoteRefused() {
    QFETCH(QStringList, args);
    QFETCH(QString, said);
    const Run r = cli(QStringList{"remote"} + args);
    // Run without a port, since building and decoding remote strings involves no sensor.
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains(said), qPrintable(r.err));
  }
};

// Gives a main with QCoreApplication only, so the tests run without a display. The include below
// it is needed because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(CliTest)
#include "test_cli.moc"
