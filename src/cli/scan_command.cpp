// SPDX-License-Identifier: GPL-3.0-or-later
// tavrin-cli scan: every Addressed sensor on a shared line, printed as each is found.
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <memory>
#include <string>

#include "cli/cli_help.h"
#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/exit_status.h"
#include "cli/sensor_link.h"
#include "cli/std_output.h"
#include "connection/bus_scan.h"


namespace tavrin::cli {

namespace {


std::string numberOr(const std::optional<long long>& v) { return v ? std::to_string(*v) : std::string(); }

// Writes one line for each sensor. Both forms keep every key when there is no reading: the text
// leaves the value empty, as in "level=", and JSON gives null, so neither can be mistaken for 0.
void printFound(const CliOptions& o, const FoundSensor& f) {
  // A sensor can be found without a reading; address and firmware are then the only values
  // printed.
  const Reading* r = f.reading ? &*f.reading : nullptr;
  if (o.json) {
    auto number = [](const std::optional<long long>& v) { return v ? QJsonValue(static_cast<qint64>(*v)) : QJsonValue(); };
    const QJsonObject j{{"address", f.address},
                        {"firmware", f.firmware},
                        {"level", number(r ? r->level : std::nullopt)},
                        {"unit", r ? QString::fromStdString(r->unit) : QJsonValue()},
                        {"temperature", number(r ? r->temperature : std::nullopt)},
                        {"cnt", r ? QJsonValue(static_cast<qint64>(r->cnt)) : QJsonValue()}};
    writeOut(QJsonDocument(j).toJson(QJsonDocument::Compact).toStdString() + "\n");
  } else {
    writeOut("address=" + std::to_string(f.address) + " firmware=" + std::to_string(f.firmware) +
             " level=" + numberOr(r ? r->level : std::nullopt) + " unit=" + (r ? r->unit : std::string()) +
             " temperature=" + numberOr(r ? r->temperature : std::nullopt) +
             " cnt=" + (r ? std::to_string(r->cnt) : std::string()) + "\n");
  }
}

// A progress bar on a terminal's standard error, redrawn in place.
class ScanProgress {
 public:
  // When not shown, at() returns before drawing, drawn_ stays false and clear() does nothing too,
  // so callers need no test of their own.
  explicit ScanProgress(bool shown) : shown_(shown) {}
  void at(int address, int from, int to) {
    if (!shown_) return;
    constexpr int kWidth = 30;
    // Integer share of the range: from 1 to 255, address 128 gives 127 * 30 / 254 = 15 marks, and
    // the last address gives 30. A range of one address shows a full bar, which also avoids
    // dividing by zero.
    const int done = to > from ? (address - from) * kWidth / (to - from) : kWidth;
    std::fprintf(stderr, "\r[%s%s] %s", std::string(static_cast<std::size_t>(done), '#').c_str(),
                 std::string(static_cast<std::size_t>(kWidth - done), ' ').c_str(),
                 say(TavrinCli::tr("адрес %1"), {std::to_string(address)}).c_str());
    std::fflush(stderr);
    drawn_ = true;
  }
  // Clears the bar before a line goes out.
  void clear() {
    if (!drawn_) return;
    // Blanks 60 columns and returns to the line's start. The bar takes 33 of them before its
    // label, so a longer label or a wider kWidth needs this number checked.
    std::fprintf(stderr, "\r%60s\r", "");
    std::fflush(stderr);
    drawn_ = false;
  }

 private:
  bool shown_;
  bool drawn_ = false;
};

}  // namespace

// The scan runs as a job on the link thread while this function waits. Sensors are printed from
// the found callback as they turn up; the notes and the exit status follow from the result once
// the job is over.
int runScan(const CliOptions& o, std::atomic<bool>& interrupted) {
  if (!o.words.empty()) {
    return usage("scan", say(TavrinCli::tr("scan не принимает слов")));
  }
  // Lines from the link thread and the bar share standard error.
  auto progress = std::make_shared<ScanProgress>(isTerminal(stderr) && !o.quiet);
  // The bar is cleared first so that the line starts on an empty row; the next progress call draws
  // it again.
  SensorLink link(o, &interrupted, [progress, quiet = o.quiet](const std::string& line) {
    if (quiet) return;
    progress->clear();
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
  });

  BusScanOptions options;
  options.from = o.scanFrom;
  options.to = o.scanTo;
  options.margin = std::chrono::milliseconds(o.window);
  options.passes = o.passes;
  BusScanWatch watch;
  watch.progress = [progress](int address, int from, int to) { progress->at(address, from, to); };
  // The options and the flag are captured by reference, which holds because both belong to the
  // caller and outlive the link.
  watch.found = [progress, &o, &interrupted](const FoundSensor& f) {
    progress->clear();
    printFound(o, f);
    // Findings nobody can read: the scan ends as on Ctrl+C, and the status says why.
    if (outputFailed()) interrupted.store(true);
  };
  // Shared with the ended callback, which stores the result here for this thread to pick up.
  auto ended = std::make_shared<Completion<BusScanResult>>();
  watch.ended = [ended, progress](const BusScanResult& r) {
    progress->clear();
    ended->set(r);
  };
  link.link().post(busScanJob({}, options, std::move(watch)));
  // The scan ends before this.
  const bool finished = link.call<bool>([](LinkContext&) { return true; }).has_value();
  // A zero wait is enough, since a scan that ended has already stored its result.
  const auto result = ended->waitFor(std::chrono::milliseconds(0));
  progress->clear();
  // A scan cut short still counts as a success if it found a sensor, because that sensor has
  // already been printed; otherwise the status is NoSensor.
  if (!finished || !result) return result && !result->found.empty() ? Ok : NoSensor;

  const Outcome& how = result->outcome;
  // Failures of the port or the line are reported here, before the notes below, which describe a
  // scan that ran through.
  if (const ExitStatus status = exitStatusOf(how, Stage::BusScan); status != Ok) {
    if (how == Outcome::NoPort) return fail(status, say(TavrinCli::tr("нет порта для поиска: ни один из портов не открывается")));
    if (how == Outcome::PortUnopened) return fail(status, say(TavrinCli::tr("порт %1 не открылся"), {result->port}));
    return fail(status, say(TavrinCli::tr("линия отказала во время поиска")));
  }
  // Noisy addresses, a paged sensor and silent addresses are notes on standard error: they do not
  // change the exit status, and --quiet does not drop them.
  for (uint8_t a : result->noisy)
    std::fprintf(stderr, "%s\n", say(TavrinCli::tr("помехи или два датчика по адресу %1"), {std::to_string(a)}).c_str());
  if (result->pagedSensor)
    std::fprintf(stderr, "%s\n",
                 say(TavrinCli::tr("на этой линии отвечает страничный датчик: он отвечает на каждый запрос, и другому датчику на ней не место"))
                     .c_str());
  if (!result->silent.empty())
    std::fprintf(stderr, "%s\n",
                 say(TavrinCli::tr("не ответили адресов: %1 после проходов: %2"),
                     {std::to_string(result->silent.size()), std::to_string(result->passes)})
                     .c_str());
  // Checked after the notes, so a scan that found nothing still tells of noise or silence first.
  if (result->found.empty())
    return fail(NoSensor, say(TavrinCli::tr("ни один датчик не ответил по адресам %1-%2 на %3"),
                              {std::to_string(o.scanFrom), std::to_string(o.scanTo), result->port}));
  return Ok;
}

}  // namespace tavrin::cli
