// SPDX-License-Identifier: GPL-3.0-or-later
// tavrin-cli: the program's sensor work without the window. Parses the command line, then
// runs one command against the same link thread, drivers and codecs as the window.
#include <QCoreApplication>
#include <QLocale>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "connection/credentials.h"
#include "cli/cli_help.h"
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/exit_status.h"
#include "cli/std_output.h"
#include "logic/command_line.h"
#include "logic/language.h"
#include "protocol/licence.h"

namespace {
// Set by Ctrl+C and SIGTERM: the command under way ends cleanly.
std::atomic<bool> interrupted{false};

// The command's own work; its status before the last check of standard output.
int run(const tavrin::cli::CliOptions& o) {
  using namespace tavrin::cli;
  if (o.command == "ports") return runPorts(o);
  // Every command that talks to a sensor stops its exchange on Ctrl+C or SIGTERM, so the
  // port closes and the status says what happened.
  if (o.command != "ports" && o.command != "calculate" && o.command != "remote" && o.command != "taring") stopOnInterrupt(interrupted);
  if (o.command == "find") return runFind(o, interrupted);
  if (o.command == "scan") return runScan(o, interrupted);
  if (o.command == "status") return runStatus(o, interrupted);
  if (o.command == "settings") return runSettings(o, interrupted);
  if (o.command == "apply") return runApply(o, interrupted);
  if (o.command == "calibrate") return runCalibrate(o, interrupted);
  if (o.command == "calculate") return runCalculate(o);
  if (o.command == "restore") return runRestore(o, interrupted);
  if (o.command == "taring") return runTaringReport(o);
  return runRemote(o);
}

}  // namespace

int main(int argc, char** argv) {
  // A restore holds the service password for a while.
  tavrin::keepSecretsOutOfCoreDumps();
  tavrin::useUtf8Console();
  std::vector<std::string> args;
  for (const QString& a : tavrin::commandLineArguments(argc, argv)) args.push_back(a.toStdString());
  const auto application = tavrin::cli::makeApplication(argc, argv, args);
  QCoreApplication& app = *application;
  app.setApplicationName("TavrinMonitor");
  app.setApplicationVersion(TAVRIN_VERSION);
  // The language comes before any text: --lang, else the locale's, English where this
  // program has no translation for it (C, POSIX, de_DE...), as scripts have always read it.
  const std::optional<tavrin::Language> asked = tavrin::cli::parseCliOptions(args).lang;
  tavrin::useLanguage(app, "tavrin-cli",
                      asked.value_or(tavrin::languageOfLocale(QLocale::system(), tavrin::Language::English)));
  const tavrin::cli::CliOptions o = tavrin::cli::parseCliOptions(args);
  if (o.help) {
    const std::string help = tavrin::cli::isCommand(o.command) ? tavrin::cli::commandHelpText(o.command)
                                                               : tavrin::cli::cliHelpText();
    tavrin::cli::writeOut(help);
    return tavrin::cli::finishOutput(tavrin::cli::Ok);
  }
  if (o.version) {
    tavrin::cli::writeOut(std::string("tavrin-cli ") + TAVRIN_VERSION + "\n" + tavrin::kLicenceNotice);
    return tavrin::cli::finishOutput(tavrin::cli::Ok);
  }
  if (!o.error.empty()) {
    // One line for what was wrong and one for where help is: the whole help would bury it.
    return tavrin::cli::usage(o.command, o.error);
  }
  // Console lines go to standard error: this one, as the link's would, unless --quiet.
  if (const std::string line = tavrin::untrustedPasswordOverrideLine(); !line.empty() && !o.quiet)
    std::fprintf(stderr, "%s\n", line.c_str());

  return tavrin::cli::finishOutput(run(o));
}
