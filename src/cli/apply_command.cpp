// SPDX-License-Identifier: GPL-3.0-or-later
// tavrin-cli apply: one profile onto several sensors, with a line for each saying what changed.
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/cli_text.h"
#include "cli/exit_status.h"
#include "cli/sensor_command.h"
#include "cli/std_output.h"

namespace tavrin::cli {

namespace {

// What a profile would change on a sensor: each key with its value now and the one asked.
struct Difference {
  Field field;
  std::string before, after;
};

std::vector<Difference> differences(const std::vector<Assignment>& asked, const Sensor& now) {
  std::vector<Difference> out;
  for (const auto& [field, value] : asked)
    if (now.shown(field) != value) out.push_back({field, now.shown(field), value});
  return out;
}

// "KEY: before -> after", comma-separated, or "nothing".
std::string differencesText(const std::vector<Difference>& differed) {
  std::string out;
  for (const Difference& d : differed)
    out += (out.empty() ? "" : ", ") + std::string(fieldName(d.field)) + ": " + d.before + " -> " + d.after;
  return out.empty() ? "nothing" : out;
}

// {"KEY": [before, after], ...}
QJsonObject differencesJson(const std::vector<Difference>& differed) {
  QJsonObject out;
  for (const Difference& d : differed)
    out.insert(qs(std::string(fieldName(d.field))), QJsonArray{qs(d.before), qs(d.after)});
  return out;
}

}  // namespace

int runApply(const CliOptions& o, const std::atomic<bool>& interrupted) {
  if (!o.words.empty()) return usage("apply", say(TavrinCli::tr("apply не принимает слов")));
  if (!o.from) return usage("apply", say(TavrinCli::tr("для apply нужен --from FILE")));
  const std::optional<Profile> profile = profileFrom(o);
  if (!profile) return BadInput;
  // One network address for every sensor on a line would leave them all answering to it.
  const bool carriesAddress = std::any_of(profile->settings.begin(), profile->settings.end(),
                                          [](const Assignment& a) { return a.first == Field::valueIP; });
  if (carriesAddress && o.addresses.size() > 1)
    return fail(BadInput, say(TavrinCli::tr("%1 задаёт сетевой адрес (valueIP): его нельзя записать в несколько датчиков на одной линии; ничего не отправлено"),
                              {*o.from}));
  // Each sensor: a port of its own, or an address on the shared line of the first port.
  struct Target {
    std::string where;
    CliOptions options;
  };
  std::vector<Target> targets;
  if (!o.addresses.empty()) {
    for (int a : o.addresses) {
      CliOptions one = o;
      one.address = a;
      targets.push_back({"address " + std::to_string(a), one});
    }
  } else {
    for (const auto& port : o.ports) {
      CliOptions one = o;
      one.ports = {port};
      one.noScan = true;
      targets.push_back({port, one});
    }
  }
  if (targets.empty()) return usage("apply", say(TavrinCli::tr("для apply нужны датчики: --port P (можно несколько) или --address LIST")));

  int worst = Ok;
  for (const Target& target : targets) {
    Sensor s(target.options, &interrupted);
    int status = s.connect();
    std::optional<std::vector<Difference>> differed;  // known once the sensor's settings are read
    if (status == Ok) status = s.poll(true);
    if (status == Ok) {
      if (auto why = kindMismatch(*profile, s.kind)) {
        status = fail(Refused, say(TavrinCli::tr("%1: %2: пропущен"), {target.where, *why}));
      } else {
        differed = differences(profile->settings, s);
        status = writeSettings(target.options, s, profile->settings, true);
      }
    }
    const char* result = status == Ok ? "done" : status == Refused ? "refused" : status == BadInput ? "bad input"
                         : status == NoPort ? "no port" : status == NoSensor ? "no sensor"
                         : status == Interrupted ? "interrupted" : "exchange failed";
    if (o.json)
      outJson({{"where", qs(target.where)},
               {"kind", s.kind == SensorKind::NONE ? QJsonValue() : QJsonValue(sensorKindName(s.kind))},
               {"result", result},
               {"status", status},
               {"differed", differed ? QJsonValue(differencesJson(*differed)) : QJsonValue()}});
    else
      out(target.where + "\t" + (s.kind == SensorKind::NONE ? "-" : sensorKindName(s.kind)) + "\t" + result + "\t" +
          (differed ? differencesText(*differed) : "-"));
    // The rest are left untouched: their results could not be told.
    if (outputFailed()) return OutputFailed;
    // The sensors after an interruption are left untouched; the one under way is reported.
    if (interrupted.load()) return status == Ok ? Interrupted : status;
    worst = std::max(worst, status);
  }
  return worst;
}

}  // namespace tavrin::cli
