// SPDX-License-Identifier: GPL-3.0-or-later
// tavrin-cli taring report: the customer's certificate (PDF) and the CSV of a saved taring
// table, the taring tab's text file or its recovery file, as the window makes them.
#include <QFile>
#include <algorithm>
#include <QGuiApplication>
#include <cstdio>
#include <string>

#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/std_output.h"
#include "logic/taring_record.h"
#include "report/taring_certificate.h"

namespace tavrin::cli {

namespace {

// File names pass through byte for byte, as the options parser hands them over.
QString path(const std::string& s) { return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv, const std::vector<std::string>& args) {
  // The certificate's text needs the fonts of a GUI application; no window opens, so no
  // display is needed where the platform would want one.
  const bool drawing = std::find(args.begin(), args.end(), "taring") != args.end();
  if (!drawing) return std::make_unique<QCoreApplication>(argc, argv);
#ifndef Q_OS_WIN
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
  return std::make_unique<QGuiApplication>(argc, argv);
}

int runTaringReport(const CliOptions& o) {
  if (o.words.empty() || o.words.front() != "report")
    return fail(BadInput, say(TavrinCli::tr("taring: нужна подкоманда report")));
  // --csv is a flag elsewhere; here the word after "report" is its file.
  const std::size_t extra = o.words.size() - 1;
  if (extra > (o.csv ? 1u : 0u) || (o.csv && extra == 0))
    return fail(BadInput, say(o.csv ? TavrinCli::tr("для --csv нужно имя файла") : TavrinCli::tr("лишнее слово: %1"),
                              {extra > 0 ? o.words.back() : std::string()}));
  const auto text = [&](const char* name) {
    const auto it = o.texts.find(name);
    return it == o.texts.end() ? QString() : QString::fromStdString(it->second);
  };
  if (!o.from) return fail(BadInput, say(TavrinCli::tr("для taring report нужен --from FILE")));
  if (!o.texts.count("--pdf")) return fail(BadInput, say(TavrinCli::tr("для taring report нужен --pdf OUT")));

  QFile file(path(*o.from));
  if (!file.open(QIODevice::ReadOnly))
    return fail(BadInput, say(TavrinCli::tr("не удаётся прочитать %1: %2"), {*o.from, file.errorString().toStdString()}));
  const LoadedTable table = loadTaringTable(file.readAll());
  if (!table.problem.isEmpty())
    return fail(BadInput, say(TavrinCli::tr("%1: не таблица тарирования (строка не читается как литры и уровень)"), {*o.from}));

  CertificateInput in = certificateInput(table);
  in.fields.vehicle = text("--vehicle");
  in.fields.tankNumber = text("--tank");
  in.fields.technician = text("--technician");
  const std::string pdf = o.texts.at("--pdf");
  const std::string csv = o.csv ? o.words.back() : std::string();
  if (const QString why = writeTaringReport(in, path(pdf), csv.empty() ? QString() : path(csv)); !why.isEmpty())
    return fail(OutputFailed, say(TavrinCli::tr("протокол не записан: %1"), {why.toStdString()}));
  writeOut("pdf=" + pdf + "\n" + (csv.empty() ? std::string() : "csv=" + csv + "\n") +
           "rows=" + std::to_string(in.entries.size()) + "\n");
  return Ok;
}

}  // namespace tavrin::cli
