// SPDX-License-Identifier: GPL-3.0-or-later
// tavrin-cli restore as a process against the simulated bootloader over a pseudo-terminal:
// the image in the simulated flash and the reconnection, refusals that send nothing, an
// element not ACKed, and the service password kept off the terminal and the output.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <algorithm>
#include <memory>
#include <unistd.h>

#include "support/process_run.h"
#include "connection/credentials.h"
#include "firmware/program_image.h"
#include "firmware/test_program.h"
#include "protocol/addressed/frames.h"
#include "firmware/sha256.h"
#include "protocol/bootloader/image.h"
#include "sim/addressed_sensor.h"
#include "sim/bootloader_device.h"

using namespace tavrin;
using namespace std::chrono_literals;
using sim::BootloaderDevice;

namespace {

using test::Run;

using test::finish;

// Always --no-scan: the reconnection after the restore never tries the machine's own ports.
Run cli(const QStringList& args) {
  // QProcess hands over the list as separate arguments with no shell between, and by default
  // connects the child's standard streams to pipes. So neither input nor output is a terminal
  // here; the tests that need one build a pseudo-terminal and a QProcess of their own.
  QProcess p;
  p.start(TAVRIN_CLI_PATH, args);
  return finish(p);
}

// With erase and block programming taking zero simulated time, a whole restore is not held up by
// them. 195 is the firmware number that the success line must report after the reconnection. The
// caller starts the device and must keep the pointer alive while the CLI runs.
std::unique_ptr<BootloaderDevice> quickBootloader() {
  auto d = std::make_unique<BootloaderDevice>(1, 195);
  d->setEraseTime(0us);
  d->setBlockProgramTime(0us);
  return d;
}

// Gives an empty path when the file cannot be opened or is written short. QFile buffers its
// writes, and its destructor closes the file on return, so the content is flushed before a child
// process opens the path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content) {
  const QString path = dir.filePath(name);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size()) return {};
  return path;
}

// Byte i is (i * 7 + 3) mod 256: 3, 10, 17 and so on to 255 at i = 36, then 6 at i = 37. As 7 is
// odd, the sequence repeats after 256 bytes and no sooner, so an image shifted by fewer bytes than
// that does not compare equal.
QByteArray programFile(std::size_t size) {
  QByteArray bytes(static_cast<qsizetype>(size), '\0');
  for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  return bytes;
}

Bytes toBytes(const QByteArray& a) { return Bytes(a.begin(), a.end()); }

// Taken from the program itself, so the tests follow the password if it changes and do not spell
// it out.
QString password() { return QString::fromStdString(servicePassword()); }

// A password file as a careful technician keeps it: readable by its owner alone.
QString secretFile(const QTemporaryDir& dir, const QByteArray& content, QFile::Permissions permissions =
                                                                            QFile::ReadOwner | QFile::WriteOwner) {
  const QString path = writeFile(dir, "password", content);
  // The mode is set explicitly because that of a newly created file depends on the umask, and the
  // CLI's check of the mode must give the same result on every machine.
  QFile::setPermissions(path, permissions);
  return path;
}

// The file holds the raw program bytes with no header. The name is fixed, so a second call with
// the same directory replaces the first image.
QString imageFile(const QTemporaryDir& dir, const Bytes& program) {
  return writeFile(dir, "image.bin",
                   QByteArray(reinterpret_cast<const char*>(program.data()), static_cast<qsizetype>(program.size())));
}

// The project's test pattern as a program file: this build carries no program of its own.
QString patternFile(const QTemporaryDir& dir) {
  const auto pattern = firmware::testProgramBytes();
  return imageFile(dir, Bytes(pattern.begin(), pattern.end()));
}

// The progress lines on standard output: "N.N%" each.
QStringList progressLines(const QString& out) {
  // Splitting at the newline leaves an empty last piece, and the closing "restored ..." line has
  // no percent sign at its end, so both drop out.
  QStringList lines;
  for (const QString& l : out.split('\n'))
    if (l.endsWith('%')) lines << l;
  return lines;
}

}  // namespace

// A test starts its simulated device first, since the port name is read after start(), then puts
// its files in a fresh temporary directory and runs the CLI to its end. It then compares three
// views of the run: exit status, the two output streams, and what the device received or which
// mode it is in.
class CliRestoreTest : public QObject {
  Q_OBJECT

 private slots:
  // Two different programs go through the same checks, so a CLI that wrote one fixed program
  // whatever --image named would fail in at least one row.
  void writesFlashAndReconnects_data() {
    QTest::addColumn<bool>("ownImage");
    QTest::newRow("the test pattern") << false;
    QTest::newRow("another program") << true;
  }
  void writesFlashAndReconnects() {
    QFETCH(bool, ownImage);
    auto device = quickBootloader();
    QVERIFY(device->start());
    const QString port = QString::fromStdString(device->portName());
    QTemporaryDir dir;
    // The newline at the end is not part of the password: the restore must succeed with it, and
    // other tests here pass the bare password and get through to the device too.
    const QString passwordFile = secretFile(dir, password().toUtf8() + "\n");
    const auto pattern = firmware::testProgramBytes();
    const Bytes program = ownImage ? toBytes(programFile(bootloader::kProgramSize)) : Bytes(pattern.begin(), pattern.end());
    const QStringList args{"restore", "--no-scan", "--port", port, "--password-file", passwordFile, "--image",
                           imageFile(dir, program)};

    const Run r = cli(args);
    QVERIFY2(r.exitCode == 0, qPrintable(QString("exit %1\n%2%3").arg(r.exitCode).arg(r.out, r.err)));
    // memory() is compared as an optional, so a read that yields nothing fails the test just as
    // wrong bytes do.
    QCOMPARE(device->memory(bootloader::kProgramStart, bootloader::kProgramSize), std::optional<Bytes>(program));
    QCOMPARE(device->elements(), bootloader::kImageElementCount);
    QCOMPARE(device->mode(), BootloaderDevice::Mode::Application);

    // Hashed from the test's own copy of the program, so the digest printed by the CLI must cover
    // the same bytes that were compared with the flash above.
    const QString sha = QString::fromStdString(firmware::sha256Hex(program));
    QVERIFY2(r.err.contains("SHA-256: " + sha), qPrintable(r.err));
    // endsWith() also checks the order: the success line must come after the last progress line,
    // with nothing behind it.
    QVERIFY2(r.out.endsWith(QString("restored port=%1 sha256=%2 firmware=195\n").arg(port, sha)), qPrintable(r.out));
    QVERIFY2(r.err.contains("switch the sensor off and on"), qPrintable(r.err));
    // Not a terminal: a line per 5 % step, rising, ending at the whole image.
    const QStringList progress = progressLines(r.out);
    // 100 % in steps of 5 % makes 20 lines.
    QVERIFY2(progress.size() == 20, qPrintable(r.out));
    QCOMPARE(progress.last(), QString("100.0%"));
    // chopped(1) takes off the percent sign so that the rest parses as a number. The comparison is
    // strict, so a step printed twice fails as well as one going back.
    for (qsizetype i = 1; i < progress.size(); ++i)
      QVERIFY(progress[i].chopped(1).toDouble() > progress[i - 1].chopped(1).toDouble());
    QVERIFY(!r.out.contains(password()) && !r.err.contains(password()));
  }

  // Each is refused with the bad-input status before a byte reaches the port.
  void refusedBeforeSending_data() {
    QTest::addColumn<QByteArray>("passwordFile");  // empty: no --password-file
    QTest::addColumn<int>("imageSize");            // -1: no --image
    QTest::addColumn<QString>("said");
    const int whole = int(bootloader::kProgramSize);
    QTest::newRow("wrong password") << QByteArray("12345678\n") << whole << "wrong service password";
    // One character after the right password must be enough for a refusal, so a comparison that
    // looked at the prefix alone would fail here.
    QTest::newRow("password with a character more") << (password() + "9\n").toUtf8() << whole << "wrong service password";
    // One byte under and one byte over the whole size: both messages must name the size expected,
    // 5376, not the size of the file given.
    QTest::newRow("image a byte short") << (password() + "\n").toUtf8() << int(bootloader::kProgramSize - 1) << "5376 bytes";
    QTest::newRow("image a byte long") << (password() + "\n").toUtf8() << int(bootloader::kProgramSize + 1) << "5376 bytes";
    QTest::newRow("no terminal, no password file") << QByteArray() << whole << "--password-file";
    // As a private key is refused when others may read it.
    QTest::newRow("password file others may read") << (password() + "\n").toUtf8() << whole << "mode 0644";
    // The row exists only in a build with no built-in program, because leaving out --image is the
    // mistake under test only there.
    if (!firmware::builtInProgram())
      QTest::newRow("no image in a build without one") << (password() + "\n").toUtf8() << -1 << "--image FILE";
  }
  void refusedBeforeSending() {
    QFETCH(QByteArray, passwordFile);
    QFETCH(int, imageSize);
    QFETCH(QString, said);
    auto device = quickBootloader();
    QVERIFY(device->start());
    QTemporaryDir dir;
    QStringList args{"restore", "--no-scan", "--port", QString::fromStdString(device->portName())};
    // The row's name selects the file mode. Renaming that row without the words "others may read"
    // would give the file its owner-only mode, and the expected "mode 0644" would not appear.
    const bool shared = QString(QTest::currentDataTag()).contains("others may read");
    if (!passwordFile.isEmpty())
      args << "--password-file"
           << (shared ? secretFile(dir, passwordFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                          QFile::ReadOther)
                      : secretFile(dir, passwordFile));
    // Sizes other than -1 produce a real file, so in the password rows the image is whole and the
    // password is the one mistake.
    if (imageSize >= 0) args << "--image" << writeFile(dir, "image.bin", programFile(static_cast<std::size_t>(imageSize)));

    const Run r = cli(args);
    QVERIFY2(r.exitCode == 2, qPrintable(QString("exit %1\n%2%3").arg(r.exitCode).arg(r.out, r.err)));
    QVERIFY2(r.err.contains(said), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    // The simulated bootloader is started and listening, so an empty record means the CLI held
    // back, not that nobody was there to receive.
    QVERIFY(device->received().empty());
    QVERIFY(!r.err.contains(password()));
    // A rejected password must not be repeated in the message either. It is trimmed because the
    // message could hold it without the newline, and the empty case is skipped because contains()
    // is true for an empty string.
    if (!passwordFile.isEmpty()) QVERIFY(!r.err.contains(QString::fromUtf8(passwordFile.trimmed())));
  }

  // A FIFO given as the image or the password file is refused without opening it: open()
  // would wait for a writer for ever, past Ctrl+C.
  void fifoRefusedWithoutWaiting_data() {
    QTest::addColumn<bool>("asImage");
    QTest::newRow("--image FIFO") << true;
    QTest::newRow("--password-file FIFO") << false;
  }
  void fifoRefusedWithoutWaiting() {
    QFETCH(bool, asImage);
    auto device = quickBootloader();
    QVERIFY(device->start());
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe");
    // With mode 0600 the pipe has no access for others, so as a password file it has to be refused
    // for its type, not its permissions.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The other file is a good one in both rows, which leaves the FIFO as the only reason for the
    // refusal.
    const QString image = asImage ? fifo : writeFile(dir, "image.bin", programFile(bootloader::kProgramSize));
    const QString passwordFile = asImage ? secretFile(dir, (password() + "\n").toUtf8()) : fifo;
    const Run r = cli({"restore", "--no-scan", "--port", QString::fromStdString(device->portName()), "--image", image,
                       "--password-file", passwordFile});
    QVERIFY2(r.exitCode == 2, qPrintable(QString("exit %1\n%2%3").arg(r.exitCode).arg(r.out, r.err)));
    QVERIFY2(r.err.contains("not a regular file"), qPrintable(r.err));
    QVERIFY(device->received().empty());
  }

  // The fault is set before the device starts. The run must stop there: the device's count stays
  // at 10 of the 141 elements, it is still in bootloader mode, and the status is 6, unlike the 2
  // of a refusal before sending.
  void elementNotAckedIsAFailure() {
    auto device = quickBootloader();
    constexpr std::size_t k = 10;
    device->faultAtElement(k, sim::FaultKind::Nack);
    QVERIFY(device->start());
    QTemporaryDir dir;
    const Run r = cli({"restore", "--no-scan", "--port", QString::fromStdString(device->portName()), "--password-file",
                       secretFile(dir, password().toUtf8()), "--image", patternFile(dir)});
    QVERIFY2(r.exitCode == 6, qPrintable(QString("exit %1\n%2%3").arg(r.exitCode).arg(r.out, r.err)));
    QCOMPARE(device->elements(), k);
    QCOMPARE(device->mode(), BootloaderDevice::Mode::Bootloader);
    // The element number and the total must both be in the message, so the technician can tell how
    // far the image got.
    QVERIFY2(r.err.contains("Ошибка при прошивке! элемент 10 из 141"), qPrintable(r.err));
    // The last progress line says how far sending got: 10 of 141.
    QCOMPARE(progressLines(r.out).last(), QString("7.1%"));
    QVERIFY(!r.out.contains("restored"));
  }

  // The image went in, but the restored sensor stays silent: success is never claimed.
  void silentAfterTheImageIsNoSensor() {
    auto device = quickBootloader();
    // The match function picks out frames equal to the probe and lets the image transfer pass
    // untouched. The fault is injected four times, ahead of the start.
    for (int i = 0; i < 4; ++i) {
      sim::Fault mute;  // silence
      mute.match = [](const Bytes& f) { return f == addressed::probeFrame(); };
      device->injectFault(mute);
    }
    QVERIFY(device->start());
    const QString port = QString::fromStdString(device->portName());
    QTemporaryDir dir;
    const Run r = cli({"restore", "--no-scan", "--port", port, "--password-file",
                       secretFile(dir, password().toUtf8()), "--image", patternFile(dir)});
    QVERIFY2(r.exitCode == 4, qPrintable(QString("exit %1\n%2%3").arg(r.exitCode).arg(r.out, r.err)));
    // Application mode shows that the transfer itself was completed, so status 4 here comes from
    // the reconnection.
    QCOMPARE(device->mode(), BootloaderDevice::Mode::Application);
    QVERIFY2(r.err.contains("no sensor answered on " + port + " afterwards"), qPrintable(r.err));
    QVERIFY2(r.err.contains("Ошибка при прошивке!"), qPrintable(r.err));
    QVERIFY(!r.out.contains("restored"));
  }

  // A sensor running its program never answers the sync byte: --timeout ends the wait with
  // status 4 and nothing sent. The wait is announced in JSON, and on a terminal as a line.
  void waitEndsAtTheTimeout_data() {
    QTest::addColumn<bool>("json");
    QTest::newRow("json") << true;
    QTest::newRow("terminal") << false;
  }
  void waitEndsAtTheTimeout() {
    QFETCH(bool, json);
    // A sensor in normal operation stands at the port in place of a bootloader, so the wait can
    // end only by its timeout.
    sim::AddressedSensor running(1, 195);
    QVERIFY(running.start());
    const QString port = QString::fromStdString(running.portName());
    QTemporaryDir dir;
    QStringList args{"restore", "--no-scan", "--port", port, "--password-file", secretFile(dir, password().toUtf8()),
                     "--image", patternFile(dir), "--timeout", "0.5"};
    int master = -1;
    QProcess p;
    if (json) {
      args << "--json";
    } else {
      // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal.
      // grantpt() and unlockpt() must come before the other end is opened by the name from
      // ptsname().
      master = ::posix_openpt(O_RDWR | O_NOCTTY);
      QVERIFY(master >= 0);
      QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
      // Standard output now goes to the terminal, so r.out stays empty in this row and the text is
      // read from the master side after the process ends. Standard error still comes through
      // finish().
      p.setStandardOutputFile(QString::fromLocal8Bit(::ptsname(master)));
    }
    p.start(TAVRIN_CLI_PATH, args);
    const Run r = finish(p);
    QVERIFY2(r.exitCode == 4, qPrintable(QString("exit %1\n%2%3").arg(r.exitCode).arg(r.out, r.err)));
    QVERIFY2(r.err.contains("no bootloader answered on " + port + " within 0.5 s (--timeout): nothing was sent"), qPrintable(r.err));
    QString out = r.out;
    if (!json) {
      QByteArray shown(4096, '\0');
      ::fcntl(master, F_SETFL, O_NONBLOCK);
      // Non-blocking, so a CLI that printed nothing fails the test instead of hanging it. A result
      // of -1 is turned into an empty string below.
      const ssize_t n = ::read(master, shown.data(), static_cast<std::size_t>(shown.size()));
      ::close(master);
      out = QString::fromUtf8(shown.left(n > 0 ? n : 0));
    }
    const QString announced = json ? QString(R"({"port":"%1","timeout":0.5,"waiting":"bootloader"})").arg(port) + "\n"
                                   : QString("Waiting for the bootloader on %1: 0 s of 0.5").arg(port);
    QVERIFY2(json ? out.startsWith(announced) : out.contains(announced), qPrintable(out));
    if (json) QCOMPARE(out.count('\n'), 1);
    // The wait itself sends sync bytes, so the record need not be empty; what matters is that no
    // other byte is in it.
    for (const Bytes& f : running.received())
      QVERIFY2(std::all_of(f.begin(), f.end(), [](uint8_t b) { return b == bootloader::kSync; }), "more than the sync byte was sent");
  }

  // Typed on a terminal: the line discipline echoes none of it, and the restore runs.
  void passwordTypedWithoutEcho() {
    auto device = quickBootloader();
    QVERIFY(device->start());
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
    const QString terminal = QString::fromLocal8Bit(::ptsname(master));

    QTemporaryDir dir;
    QProcess p;
    // Standard input alone is the terminal. The prompt is therefore looked for on standard error,
    // which remains a pipe.
    p.setStandardInputFile(terminal);
    p.start(TAVRIN_CLI_PATH,
            {"restore", "--no-scan", "--port", QString::fromStdString(device->portName()), "--image", patternFile(dir)});
    QVERIFY(p.waitForStarted());
    QByteArray err;
    // At most 200 waits of 100 ms, about 20 seconds. Typing has to wait for the prompt: the line
    // discipline echoes input as it arrives, so a password sent before the CLI turned echo off
    // would show up and fail the test.
    for (int i = 0; i < 200 && !err.contains("Service password: "); ++i) {
      p.waitForReadyRead(100);
      err += p.readAllStandardError();
    }
    QVERIFY2(err.contains("Service password: "), err.constData());
    // The newline matters: a terminal in its usual line mode hands over the input only once the
    // line is complete.
    const QByteArray typed = password().toUtf8() + "\n";
    QCOMPARE(::write(master, typed.constData(), static_cast<std::size_t>(typed.size())), static_cast<ssize_t>(typed.size()));

    Run r = finish(p);
    // The loop has already taken the prompt out of the pipe, so it is put back in front; the
    // password check below then covers the whole of standard error.
    r.err.prepend(QString::fromUtf8(err));
    // What the terminal showed back: the line end only.
    QByteArray echoed(256, '\0');
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    const ssize_t n = ::read(master, echoed.data(), static_cast<std::size_t>(echoed.size()));
    echoed.resize(n > 0 ? n : 0);
    ::close(master);
    QVERIFY2(!echoed.contains(password().toUtf8()), "the terminal echoed the typed password");
    QVERIFY2(r.exitCode == 0, qPrintable(QString("exit %1\n%2%3").arg(r.exitCode).arg(r.out, r.err)));
    QCOMPARE(device->mode(), BootloaderDevice::Mode::Application);
    QVERIFY(!r.out.contains(password()) && !r.err.contains(password()));
  }
};

// Runs the slots under a QCoreApplication, so no display is needed. The .moc include must follow
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(CliRestoreTest)
#include "test_cli_restore.moc"
