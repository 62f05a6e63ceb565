// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/sensor_command.h"

#include <QJsonDocument>
#include <cstdio>

#include "cli/cli_help.h"
#include "cli/cli_text.h"
#include "cli/exit_status.h"
#include "cli/settings_keys.h"
#include "cli/std_output.h"
#include "protocol/outcome.h"
#include "protocol/text.h"
#include "protocol/vocabulary.h"

namespace tavrin::cli {

QString qs(const std::string& s) { return QString::fromStdString(s); }

bool out(const std::string& line) { return writeOut(line + "\n"); }

// The compact form has no line breaks, so a script can read the output one object per line.
bool outJson(const QJsonObject& o) { return out(QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString()); }

// With `why` the reason is handed to the caller, who decides what to do with it; without it the
// failure is reported here through fail. An interruption goes through interruptedStatus in both
// cases.
int Sensor::connect(std::string* why) {
  std::string reason;
  const ExitStatus status = link->connect(&reason);
  if (status == Interrupted) return interruptedStatus();
  if (status != Ok) return why ? (*why = reason, status) : fail(status, reason);
  // Set only after a successful connection. Printing and writing settings both choose their fields
  // by this kind, so connect has to come first.
  kind = link->link().sensorKind();
  return Ok;
}

// The request is moved into the job, which runs with the link's context. An empty result means the
// job gave no answer, and the callers treat that as an interruption.
std::optional<TaskResult> Sensor::task(TaskRequest t, bool refill) {
  return link->call<TaskResult>([t = std::move(t), refill](LinkContext& c) {
    // Must come before the task: poll(true) clears the form-filled state this way and then insists
    // on a reading that carries settings.
    if (refill) c.state().setFormFilled(false);
    return task_processor(c, t);
  });
}

// Asks for one reading and keeps any settings it brings in `reported`. With `refill` a reading
// without settings counts as a failure, so after Ok a caller may rely on them being there.
int Sensor::poll(bool refill, Reading* reading, std::string* why) {
  const auto result = task(Task::status, refill);
  if (!result || result->outcome == Outcome::Closing) return interruptedStatus();
  const auto failed = [why](const std::string& reason) { return why ? (*why = reason, ExchangeFailed) : fail(ExchangeFailed, reason); };
  // Outcomes that end the connection are sorted out first, since their line failure says more than
  // the missing reading would.
  if (endsConnection(result->outcome)) return failed(lineFailure(result->outcome.why));
  if (!result->reading || (refill && !result->reading->settings)) {
    // Garbled on the line, or a well-formed reply that says nothing usable.
    if (lineFailed(result->outcome.why.line)) return failed(lineFailure(result->outcome.why));
    return failed(say(TavrinCli::tr("обмен не удался: на опрос нет верного ответа")));
  }
  // A reading without settings leaves the earlier ones in place, so `reported` holds the last
  // settings seen, not necessarily those of the last poll.
  if (result->reading->settings) reported = result->reading->settings;
  if (reading) *reading = *result->reading;
  return Ok;
}

// Marks the write as sent before the task runs, so an interruption at any later moment warns that
// the sensor may have taken it rather than claiming that nothing was written.
int Sensor::write(TaskRequest t, WriteResult* written) {
  sent_ = true;
  // Copied now because the request is moved away on the next line.
  const Task name = t.task;
  const auto result = task(std::move(t));
  if (!result) return interruptedStatus();
  // Filled before the outcome is judged, so the caller gets the write's result on failure too.
  if (written) *written = result->write;
  return exitFor(result->outcome, taskName(name));
}

// Falls back to the field's initial value when the sensor has not reported it. kFieldInfo is
// indexed by the enum's number, so its rows must follow the order of Field.
std::string Sensor::shown(Field f) const {
  const auto value = reported ? settingValue(*reported, f) : std::nullopt;
  return value ? *value : std::string(kFieldInfo[static_cast<std::size_t>(f)].initial);
}

// Turns a task's outcome into an exit status and a message. The wording separates writes that may
// have reached the sensor, where the user is told to read the settings back, from those where
// nothing was written.
int Sensor::exitFor(const Outcome& outcome, std::string_view task) {
  const ExitStatus status = exitStatusOf(outcome, Stage::Exchange);
  if (status == Ok) return Ok;
  const std::string name(task);
  const std::string what = name + ": " + reasonText(outcomeReason(outcome));
  switch (outcome.ending) {
    case Outcome::NoReply:
    case Outcome::PortFailed: return fail(status, say(TavrinCli::tr("обмен не удался во время %1"), {what}));
    case Outcome::Closing:
      return fail(status,
                  say(TavrinCli::tr("прервано во время %1: датчик мог принять запись; прочтите настройки (settings get)"), {name}));
    case Outcome::Unconfirmed:
      // The write went out; only the answer was lost or garbled.
      return fail(status,
                  say(TavrinCli::tr("нет верного ответа на %1: датчик мог принять запись; прочтите настройки (settings get)"),
                      {what}));
    case Outcome::DamagedReply:
      return fail(status, say(TavrinCli::tr("во время %1 пришёл повреждённый ответ: ничего не записано"), {what}));
    default: break;
  }
  // Why the sensor or the driver refused, as it was said (the console's lines, which --quiet drops).
  std::string told;
  // Several lines are joined into one message: two of them give "first; second".
  for (const std::string& line : outcome.why.said) told += (told.empty() ? "" : "; ") + reasonText(line);
  if (!told.empty()) return fail(status, say(TavrinCli::tr("датчик отказал (%1): %2"), {what, told}));
  return fail(status, say(TavrinCli::tr("датчик отказал (%1)"), {what}));
}

// The order of the tests matters: where a stop is the normal end it is returned without a message,
// even after a write. Otherwise an earlier write turns the status into ExchangeFailed, and
// Interrupted is kept for runs that wrote nothing.
int Sensor::interruptedStatus() {
  if (stopIsEnd_) return Interrupted;
  if (sent_)
    return fail(ExchangeFailed, say(TavrinCli::tr("прервано после отправки записи: датчик мог принять её; прочтите настройки (settings get)")));
  return fail(Interrupted, say(TavrinCli::tr("прервано: ничего не записано")));
}

QJsonValue jsonOf(const std::optional<long long>& v) { return v ? QJsonValue(static_cast<qint64>(*v)) : QJsonValue(); }

std::string textOf(const std::optional<long long>& v) { return v ? std::to_string(*v) : std::string(); }

// JSON is built from the `reported` argument, while the text lines come from s.shown, which reads
// s.reported. The two agree when the argument comes from the latest poll, as in writeSettings.
void printSettings(const CliOptions& o, const Sensor& s, const SensorSettings& reported) {
  if (o.json) {
    const Profile profile = profileOf(s.kind, reported, s.link->link().connection().firmware(), o.withAddress);
    out(profileJson(profile, true).toStdString());
    return;
  }
  for (Field f : shownSettingsOf(s.kind))
    out(std::string(fieldName(f)) + "=" + (o.ascii ? asciiName(f, s.shown(f)) : s.shown(f)));
}

// Needs s.reported to be filled already, by a poll that brought settings, because the new set is
// worked out from it and the assignments. Nothing is sent if any of that is refused.
int writeSettings(const CliOptions& o, Sensor& s, const std::vector<Assignment>& asked, bool quietResult, bool typed) {
  std::string problem;
  const auto wanted = settingsAsked(s.kind, *s.reported, asked, &problem);
  if (!wanted) {
    // Names in ASCII are suggested only for assignments that were typed.
    const std::string names = typed ? asciiNamesRefused(s.kind, asked) : std::string();
    if (!names.empty()) problem += say(TavrinCli::tr("; или по имени ASCII: %1"), {names});
    return fail(BadInput, problem);
  }

  // Any status but Ok ends the function here and at the poll below; the short test relies on Ok
  // being zero.
  if (int status = s.write(TaskRequest::install(*wanted))) return status;
  // Read back, as the worker's poll after a task does, and compare with what was sent.
  Reading readBack;
  if (int status = s.poll(true, &readBack)) return status;
  // Only the fields asked for are compared, and against the set that was sent rather than the text
  // given, which may spell the same value differently. The message still quotes the text given.
  for (const auto& [field, value] : asked) {
    const auto held = settingValue(*readBack.settings, field);
    if (!held) continue;  // not reported by this kind's settings
    if (held != settingValue(*wanted, field))
      return fail(Refused, say(TavrinCli::tr("датчик отказал: %1 читается как %2, а не %3"),
                               {std::string(fieldName(field)), echoed(*held), echoed(value)}));
  }
  if (!quietResult) printSettings(o, s, *readBack.settings);
  return Ok;
}

// Needs o.from to be set. A bad profile is reported here and the status from fail is dropped, so
// the empty optional is all the caller gets and it must choose its own exit status.
std::optional<Profile> profileFrom(const CliOptions& o) {
  const ProfileRead read = loadProfile(QString::fromStdString(*o.from));
  for (const auto& field : read.ignored)
    if (!o.quiet)
      std::fprintf(stderr, "%s\n", say(TavrinCli::tr("%1: поле \"%2\" более поздней версии пропущено"), {*o.from, field}).c_str());
  if (!read.profile) fail(BadInput, *o.from + ": " + read.error);
  return read.profile;
}

// An empty optional means that the kinds match; a value is the text of the refusal, left for the
// caller to report.
std::optional<std::string> kindMismatch(const Profile& profile, SensorKind kind) {
  if (profile.kind == kind) return std::nullopt;
  return say(TavrinCli::tr("профиль для датчика %1, а это датчик %2"), {sensorKindName(profile.kind), sensorKindName(kind)});
}

}  // namespace tavrin::cli
