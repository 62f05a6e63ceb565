// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and shutdown order: connection state and the port object first, then the window
// with its menu, theme, left strip and tabs, then the link defaults; the event loop runs
// until the window closes; then the link thread stops, the port closes and the process
// exits with status 0.
#include <QApplication>
#include <QLocale>
#include <QTimer>
#include <cstdio>

#include "app/console_log_file.h"
#include "app/first_frame.h"
#include "app/link_wiring.h"
#include "protocol/licence.h"
#include "app/main_window.h"
#include "app/options.h"
#include "app/theme.h"
#include "app/translations.h"
#include "connection/console_log.h"
#include "connection/credentials.h"
#include "connection/link.h"
#include "firmware/program_image.h"
#include "logic/command_line.h"
#include "ui/form_model.h"
#include "ui/preferences.h"

#include "app/bootloader_demo.h"
#include "app/demo_tank.h"
#include "sim/bootloader_device.h"
#include "sim/bus_line.h"
#include "sim/devices.h"

#ifdef Q_OS_UNIX
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int signalPipe[2] = {-1, -1};

void onSignal(int) {
  const char c = 1;
  [[maybe_unused]] auto n = ::write(signalPipe[1], &c, 1);
}

// SIGINT and SIGTERM close the window like the user would, without asking anything.
void closeOnSignals(QApplication& app, tavrin::MainWindow& window) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] { window.closeWithoutAsking(); });
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
}
}  // namespace
#endif

int main(int argc, char** argv) {
  // The service tab holds a typed password while the window is open.
  tavrin::keepSecretsOutOfCoreDumps();
  // Options first: --help and --version need no display.
  tavrin::attachToCallersConsole();
  const QStringList args = tavrin::commandLineArguments(argc, argv);
  tavrin::useTerminalLanguage(tavrin::terminalLanguage(args));
  const tavrin::Options options = tavrin::parseOptions(args);
  if (!options.error.empty()) {
    std::fprintf(stderr, "%s\n\n%s", options.error.c_str(), tavrin::helpText().toUtf8().constData());
    return 2;
  }
  if (options.help) {
    std::printf("%s", tavrin::helpText().toUtf8().constData());
    return 0;
  }
  if (options.version) {
    std::printf("tavrin-monitor %s\n%s", TAVRIN_VERSION, tavrin::kLicenceNotice);
    return 0;
  }

  QApplication app(argc, argv);
  app.setApplicationName("TavrinMonitor");
  app.setApplicationVersion(TAVRIN_VERSION);
  // --lang first, else the locale's language; Russian wherever there is no translation.
  tavrin::installTranslations(
      app, options.language.value_or(tavrin::languageOfLocale(QLocale::system(), tavrin::Language::Russian)));
  app.setDesktopFileName(QStringLiteral("tavrin-monitor"));

  std::optional<tavrin::Bytes> program;
  if (!options.firmwareImage.empty()) {
    const auto file = tavrin::firmware::readProgramFile(options.firmwareImage);
    if (!file.program) {
      std::fprintf(stderr, "--firmware-image %s: %s\n", options.firmwareImage.c_str(), file.problem().c_str());
      return 2;
    }
    program = file.program;
  }

  if (!options.log.empty()) {
    const QString path = QString::fromStdString(options.log);
    if (const QString why = tavrin::openConsoleLogFile(path); !why.isEmpty()) {
      std::fprintf(stderr, "%s\n",
                   tavrin::terminalText(QT_TRANSLATE_NOOP("tavrin-monitor options", "не удаётся открыть файл журнала %1: %2"))
                       .arg(path, why)
                       .toUtf8()
                       .constData());
      return 1;
    }
  }

  tavrin::LinkOptions linkOptions;
  linkOptions.scan.system = !options.noScan;
  std::unique_ptr<tavrin::sim::SimDevice> demo;
  if (!options.demo.empty()) {
    demo = tavrin::sim::makeDemoDevice(options.demo);
    if (!demo || !demo->start()) {
      std::fprintf(
          stderr, "%s\n",
          tavrin::terminalText(QT_TRANSLATE_NOOP("tavrin-monitor options", "не удаётся запустить демо-датчик")).toUtf8().constData());
      return 1;
    }
    linkOptions.scan.candidates.push_back(demo->portName());
    // Trying the machine's own ports would toggle the control lines of whatever hangs on
    // them (a modem, a live sensor): a demo searches its own port and those named only.
    linkOptions.scan.system = false;
  }
  for (const auto& p : options.ports) linkOptions.scan.candidates.push_back(p);

  tavrin::FormModel model;
  tavrin::Link link(model, linkOptions);
  // Through the link, so that "Журнал…" has these lines too.
  if (demo) link.consoleLine("Демо-датчик (" + options.demo + ") на порту " + demo->portName());
  const std::string untrustedOverride = tavrin::untrustedPasswordOverrideLine();
  if (!untrustedOverride.empty()) link.troubleLine(untrustedOverride);
  // Before the window reads what earlier runs remembered.
  if (options.resetSettings) {
    tavrin::preferences::forgetAll();
    link.consoleLine("Запомненные настройки забыты");
  }
  tavrin::presentOnForm(link, model);
  tavrin::theme::set_app_style(app);
  tavrin::MainWindow window(model, link);
  if (program) window.restoreProgram().give(*program, options.firmwareImage);
  if (!options.record.empty()) {
    if (auto why = window.startRecording(QString::fromStdString(options.record))) {
      std::fprintf(stderr, "--record %s: %s\n", options.record.c_str(), why->c_str());
      return 2;
    }
  }
  link.start();
  // Decoding the icon's sizes waits until the window has been drawn once.
  tavrin::afterFirstFrame(window, [&app] { app.setWindowIcon(tavrin::theme::programIcon()); });
  window.show();
  // Once the window has been drawn: a taring table the last run did not save is offered back.
  tavrin::afterFirstFrame(window, [&window] { window.offerTaringRecovery(); });
  if (qEnvironmentVariableIsSet("TAVRIN_PRINT_TITLES")) tavrin::printWindowTitles(window, *window.notebook());
  if (qEnvironmentVariableIsSet("TAVRIN_PRINT_BANNERS")) tavrin::printBannersAsShown(link);

#ifdef Q_OS_UNIX
  closeOnSignals(app, window);
#endif

  // A sensor in its bootloader answers no search: that demo starts at the restore instead.
  auto* bootloader = dynamic_cast<tavrin::sim::BootloaderDevice*>(demo.get());
  if (bootloader) tavrin::prepareBootloaderDemo(window, link, *bootloader);
  // Sensors sharing a line answer no search together: that demo starts at the bus scan.
  const bool bus = dynamic_cast<tavrin::sim::BusLine*>(demo.get()) != nullptr;
  if (bus) QTimer::singleShot(0, &window, [&window] { window.openBusScan(); });
  const bool search = demo && !bootloader && !bus;
  // The taring tab is built after the first frame; nothing can be poured before then.
  if (search)
    tavrin::afterFirstFrame(window, [&window, &model, &demo] { tavrin::pourTaringIntoDemo(*window.taringTab(), model, *demo); });
  if (search) QTimer::singleShot(0, &window, [&link] { link.FindCom(); });

  // Installed last of the first frame's watchers, so that it runs first: the frame is
  // reported before the work that waits for it.
  tavrin::reportFirstFrameIfAsked(window);
  const int rc = app.exec();
  link.shutdown();
  demo.reset();
  return rc;
}
