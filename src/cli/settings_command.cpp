// SPDX-License-Identifier: GPL-3.0-or-later
// tavrin-cli settings: get the sensor's settings, or set them from KEY=VALUE words or a profile.
#include <string>
#include <vector>

#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/sensor_command.h"
#include "cli/settings_keys.h"
#include "protocol/text.h"

namespace tavrin::cli {

int runSettings(const CliOptions& o, const std::atomic<bool>& interrupted) {
  const std::string verb = o.words.empty() ? "" : o.words.front();
  if (verb == "get") {
    if (o.words.size() > 1) return usage("settings", say(TavrinCli::tr("settings get не принимает других слов")));
    // A profile keeps the sensor's own names, which the window's "Загрузить настройки…" reads.
    if (o.ascii && o.json)
      return usage("settings", say(TavrinCli::tr("--ascii — для строк KEY=VALUE: профиль (--json) хранит имена датчика")));
    if (o.from) return usage("settings", say(TavrinCli::tr("--from — для settings set")));
    Sensor s(o, &interrupted);
    if (int status = s.connect()) return status;
    Reading reading;
    if (int status = s.poll(true, &reading)) return status;
    printSettings(o, s, *reading.settings);
    return Ok;
  }
  if (verb != "set") return usage("settings", say(TavrinCli::tr("для settings нужно get или set")));
  if (o.ascii) return usage("settings", say(TavrinCli::tr("--ascii — для settings get")));
  std::vector<Assignment> asked;
  std::optional<Profile> profile;
  if (o.from) {
    if (o.words.size() > 1) return usage("settings", say(TavrinCli::tr("settings set принимает --from FILE или слова KEY=VALUE, но не то и другое")));
    profile = profileFrom(o);
    if (!profile) return BadInput;
    asked = profile->settings;
  } else {
    std::string error;
    const auto assignments = parseAssignments({o.words.begin() + 1, o.words.end()}, &error);
    if (!assignments) return usage("settings", error);
    // What get printed but a write does not take: said once each, and the rest goes on.
    for (const auto& key : assignments->skipped)
      notice(say(TavrinCli::tr("%1 пропущен: это точка калибровки, её записывает calibrate, а не settings set"), {echoed(key)}));
    if (assignments->writable.empty()) return usage("settings", say(TavrinCli::tr("для settings set нужна хотя бы одна настройка для записи")));
    asked = assignments->writable;
  }

  Sensor s(o, &interrupted);
  if (int status = s.connect()) return status;
  if (int status = s.poll(true)) return status;
  if (profile)
    if (auto why = kindMismatch(*profile, s.kind)) return fail(Refused, say(TavrinCli::tr("%1: ничего не отправлено"), {*why}));
  return writeSettings(o, s, asked, false, !profile);
}

}  // namespace tavrin::cli
