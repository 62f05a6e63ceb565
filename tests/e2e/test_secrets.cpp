// SPDX-License-Identifier: GPL-3.0-or-later
// Neither password reaches the console or the log file: after the paged writes (a
// PagedDigital settings write and calibration, a PagedAnalog save and calibration) and a
// restore, each started from the window's buttons, the standard output and the --log file
// hold neither the password nor its hexadecimal form.
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <unistd.h>

#include "app/console_log_file.h"
#include "connection/console_log.h"
#include "connection/credentials.h"
#include "e2e/e2e_rig.h"
#include "protocol/factory_password.h"
#include "sim/bootloader_device.h"
#include "sim/paged_sensor.h"
#include "ui/calibration_tab.h"
#include "ui/service_tab.h"
#include "ui/settings_tab.h"

using namespace tavrin;
using namespace std::chrono_literals;
using Variant = sim::PagedSensor::Variant;

namespace {

// Both passwords and the forms a frame's bytes are printed in.
QList<QByteArray> secretForms() {
  QList<QByteArray> forms;
  // Three passwords in five forms each make fifteen needles; two equal passwords would only repeat
  // a search.
  for (const std::string& p : {devicePassword(), servicePassword(), std::string(kFactoryPassword)}) {
    const QByteArray raw = QByteArray::fromStdString(p);
    // The bytes 41 4A would be looked for as the text itself, 414A, 414a, 41 4A and 41 4a.
    forms << raw << raw.toHex().toUpper() << raw.toHex() << raw.toHex(' ').toUpper() << raw.toHex(' ');
  }
  return forms;
}

// Standard output into a file for as long as this lives.
class StdoutCapture {
 public:
  explicit StdoutCapture(QString path) : path_(std::move(path)) {
    // Text still buffered from before the capture goes to the old output; without the flush it
    // would land in the file.
    std::fflush(stdout);
    saved_ = ::dup(1);
    FILE* f = std::fopen(path_.toLocal8Bit().constData(), "w");
    ::dup2(::fileno(f), 1);
    // Descriptor 1 keeps its own reference to the open file, so closing the stream does not end
    // the capture.
    std::fclose(f);
  }
  // Covers a row that a failed QVERIFY leaves early: standard output still comes back.
  ~StdoutCapture() { restore(); }
  // May be called more than once: the first call puts descriptor 1 back, a later one only reads
  // the file again.
  QByteArray restore() {
    if (saved_ >= 0) {
      // Must come before descriptor 1 is switched back, or the last buffered lines would miss the
      // file.
      std::fflush(stdout);
      ::dup2(saved_, 1);
      ::close(saved_);
      saved_ = -1;
    }
    QFile f(path_);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

 private:
  QString path_;
  // The duplicate of the original standard output; -1 once it has been put back.
  int saved_ = -1;
};

QPushButton* button(QWidget* tab, const char* name) { return tab->findChild<QPushButton*>(name); }

enum class Action { DigitalWrite, DigitalCalibration, AnalogSave, AnalogCalibration, Restore };

}  // namespace

class SecretsTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

 private slots:
  void initTestCase() {
    const QString why = openConsoleLogFile(dir_.filePath("console.log"));
    QVERIFY2(why.isEmpty(), qPrintable(why));
    // An empty password would be found in any text and fail every row.
    QVERIFY(!devicePassword().empty() && !servicePassword().empty());
  }

  void noPasswordOnTheConsoleNorInTheLog_data() {
    QTest::addColumn<int>("action");
    QTest::newRow("PagedDigital settings write") << int(Action::DigitalWrite);
    QTest::newRow("PagedDigital calibration") << int(Action::DigitalCalibration);
    QTest::newRow("PagedAnalog save") << int(Action::AnalogSave);
    QTest::newRow("PagedAnalog calibration, forced points") << int(Action::AnalogCalibration);
    QTest::newRow("restore") << int(Action::Restore);
  }
  void noPasswordOnTheConsoleNorInTheLog() {
    QFETCH(int, action);
    const Action a = static_cast<Action>(action);
    const QString logPath = dir_.filePath("console.log");
    // The rows share one log, so each remembers where its own part begins.
    const qint64 logStart = QFileInfo(logPath).size();
    QByteArray printed;
    {
      // Declared before the device and the window, so on an early return it is destroyed after
      // them and still catches what their closing prints.
      StdoutCapture out(dir_.filePath("stdout.txt"));
      std::unique_ptr<sim::PtyDevice> device;
      // Not owning: device holds the sensor. Stays null for the restore, which never reads it.
      sim::PagedSensor* paged = nullptr;
      if (a == Action::Restore) {
        auto boot = std::make_unique<sim::BootloaderDevice>(1, 195);
        boot->setEraseTime(0us);
        boot->setBlockProgramTime(0us);
        device = std::move(boot);
      } else {
        const bool digital = a == Action::DigitalWrite || a == Action::DigitalCalibration;
        auto s = std::make_unique<sim::PagedSensor>(digital ? Variant::Digital : Variant::Analog);
        paged = s.get();
        device = std::move(s);
      }
      QVERIFY(device->start());
      // The program's own console sink (standard output and the log) besides the record.
      test::WindowRig rig({device->portName()}, 300ms, [](LinkOptions& o) {
        // Takes a copy of the harness's own sink before replacing it, so lines() and hasLine()
        // keep working while the same line is also printed.
        o.console = [record = o.console](const std::string& line) {
          record(line);
          printConsoleLine(line);
        };
      });
      test::LinkHarness& h = rig.h;

      if (a == Action::Restore) {
        rig.window->restoreProgram().give(*test::testPattern(), "test pattern");
        rig.window->serviceTab()->showPorts({QString::fromStdString(device->portName())});
        rig.window->findChild<QLineEdit*>("e")->setText(QString::fromStdString(servicePassword()));
        button(rig.window->serviceTab(), "btnInstallFrimware")->click();
        QVERIFY(h.waitForBanner(Banner::Connected, 60s));
        QVERIFY(h.hasLine("Прошиваем"));
      } else {
        QVERIFY(rig.pressFind());
        QVERIFY(h.waitFor([&] { return rig.label("LabelCNT") != " "; }));
        // Writes are counted from here, so one accepted earlier cannot end the wait below.
        const int before = paged->writesAccepted(3);
        if (a == Action::DigitalWrite || a == Action::AnalogSave) {
          button(rig.window->settingsTab(), "btnInstall")->click();
        } else {
          if (a == Action::AnalogCalibration) {
            // Edit mode: both points as typed.
            rig.window->calibrationTab()->findChild<QCheckBox*>("edit_checkbutton")->click();
            h.model.set(Field::valueF, "40000");
            h.model.set(Field::valueE, "2000");
          }
          button(rig.window->calibrationTab(), "btnFullCurrent")->click();
        }
        // The forced calibration is waited on until two page-3 writes are accepted: from 0 before,
        // the count must reach 2, for the other actions 1.
        const int writes = a == Action::AnalogCalibration ? 2 : 1;
        QVERIFY(h.waitFor([&] { return paged->writesAccepted(3) >= before + writes; }, 60s));
        // The sequence's closing steps and pauses run out.
        QVERIFY(h.waitFor([&] { return h.link->queueSnapshot().size() <= 1; }, 60s));
        // Lines printed late in the sequence still fall inside the capture.
        QTest::qWait(2500);
        QVERIFY(h.link->isConnected());
      }
      QVERIFY(!h.lines().empty());
      // Ends the capture while the window is still open; what its closing prints is looked for in
      // the log only, which is read after this block.
      printed = out.restore();
    }
    QFile f(logPath);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray logged = f.readAll().mid(logStart);
    // Empty output would pass the search below without proving anything.
    QVERIFY(!printed.isEmpty());
    QVERIFY(!logged.isEmpty());
    for (const QByteArray& secret : secretForms()) {
      // The message tells where the password was found without printing it.
      QVERIFY2(!printed.contains(secret), "a password on the console");
      QVERIFY2(!logged.contains(secret), "a password in the log");
    }
  }
};

// Creates the QApplication that the window rig reaches through qApp.
QTEST_MAIN(SecretsTest)
#include "test_secrets.moc"
