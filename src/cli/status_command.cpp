// SPDX-License-Identifier: GPL-3.0-or-later
// tavrin-cli status: a reading, or with --watch one each interval, as text, JSON or CSV.
#include <QDateTime>
#include <QJsonObject>
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "cli/commands.h"
#include "cli/cli_text.h"
#include "cli/exit_status.h"
#include "cli/sensor_command.h"
#include "cli/std_output.h"
#include "logic/reading_history.h"
#include "protocol/sensor_family.h"

namespace tavrin::cli {

namespace {

std::string percentText(const std::optional<double>& p) {
  return p ? QString::number(*p, 'f', 1).toStdString() : std::string();
}

std::optional<long long> cntOf(const Reading& r) {
  return r.hasCnt ? std::optional<long long>(r.cnt) : std::nullopt;
}

void printReading(const CliOptions& o, SensorKind kind, const std::string& port, std::optional<int> address,
                  const Reading& r, bool header) {
  const qint64 ms = QDateTime::currentMSecsSinceEpoch();
  const QString time = readingTime(ms);
  if (o.json) {
    // The percentage as the text and the CSV round it, so that all three agree.
    QJsonObject j{{"time", time},
                  {"kind", sensorKindName(kind)},
                  {"port", qs(port)},
                  {"address", address ? QJsonValue(*address) : QJsonValue()},
                  {"level", jsonOf(r.level)},
                  {"unit", qs(r.unit)},
                  {"temperature", jsonOf(r.temperature)},
                  {"cnt", jsonOf(cntOf(r))},
                  {"percent", r.percent ? QJsonValue(qs(percentText(r.percent)).toDouble()) : QJsonValue()},
                  {"stable", r.stable}};
    outJson(j);
  } else if (o.csv) {
    // The columns of the window's recording.
    if (header) out(readingsCsvHeader().trimmed().toStdString());
    out(readingCsvRow(ms, kind, address, r).trimmed().toStdString());
  } else {
    // A watch's rows are read later: each says when it was taken.
    out((o.watch ? "time=" + time.toStdString() + " " : std::string()) + "level=" + textOf(r.level) + " unit=" + r.unit +
        " temperature=" + textOf(r.temperature) + " cnt=" + textOf(cntOf(r)) + " percent=" + percentText(r.percent) +
        " stable=" + (r.stable ? "yes" : "no"));
  }
}

}  // namespace

int runStatus(const CliOptions& o, const std::atomic<bool>& interrupted) {
  if (!o.words.empty()) return usage("status", say(TavrinCli::tr("status не принимает слов")));
  Sensor s(o, &interrupted, o.watch);
  if (int status = s.connect()) return o.watch && status == Interrupted ? Ok : status;
  const auto interval = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(o.interval));
  const std::string every = QString::number(o.interval).toStdString();
  // Waits out the interval; false when interrupted meanwhile.
  const auto pause = [&] {
    const auto until = std::chrono::steady_clock::now() + interval;
    while (std::chrono::steady_clock::now() < until) {
      if (interrupted.load()) return false;
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
          std::chrono::milliseconds(20), until - std::chrono::steady_clock::now()));
    }
    return !interrupted.load();
  };
  bool connected = true;
  for (bool first = true;;) {
    if (!connected) {
      // A watch outlives a pulled cable or a sensor switched off: it searches again, as the
      // find button would, once an interval, until a sensor answers.
      std::string why;
      const int found = s.connect(&why);
      if (interrupted.load()) return Ok;
      if (found == Ok) {
        connected = true;
        notice(say(TavrinCli::tr("снова подключен: kind=%1 port=%2"), {sensorKindName(s.kind), s.link->port()}));
        continue;
      }
      if (!pause()) return Ok;
      continue;
    }
    Reading reading;
    std::string why;
    const int status = s.poll(false, &reading, o.watch ? &why : nullptr);
    if (o.watch && status == Interrupted) return Ok;
    if (status != Ok) {
      if (!o.watch) return status;
      connected = false;
      notice(say(TavrinCli::tr("связь потеряна (%1): новый поиск каждые %2 с"), {why, every}));
      if (!pause()) return Ok;
      continue;
    }
    const std::optional<int> address = sensorAddress(s.kind, s.link->link().connection().messageAdr());
    printReading(o, s.kind, s.link->port(), address, reading, first);
    first = false;
    // Nobody reads a watch whose output goes nowhere: it ends at the first failed write.
    if (outputFailed()) return OutputFailed;
    if (!o.watch) return Ok;
    if (!pause()) return Ok;
  }
}

}  // namespace tavrin::cli
