// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSerialPortInfo>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "cli/cli_form.h"
#include "cli/cli_help.h"
#include "cli/cli_text.h"
#include "cli/exit_status.h"
#include "cli/sensor_link.h"
#include "cli/settings_keys.h"
#include "cli/std_output.h"
#include "connection/polling.h"
#include "protocol/addressed/records.h"
#include "protocol/addressed/remote.h"
#include "protocol/results.h"
#include "protocol/text.h"
#include "logic/calibration.h"
#include "logic/profile.h"
#include "logic/reading_history.h"
#include "logic/settings.h"

namespace tavrin::cli {

namespace {

// A wait that `interrupted` cut short.
constexpr int kInterrupted = -1;

QString qs(const std::string& s) { return QString::fromStdString(s); }

// False when the line did not reach standard output (std_output.h).
bool out(const std::string& line) { return writeOut(line + "\n"); }

bool outJson(const QJsonObject& o) { return out(QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString()); }

int fail(int status, const std::string& why) {
  std::fprintf(stderr, "tavrin-cli: %s\n", why.c_str());
  return status;
}

// A command given the wrong words: what was wrong, and where its help is.
int usage(const std::string& command, const std::string& why) {
  std::fprintf(stderr, "tavrin-cli: %s\n%s\n", why.c_str(), tryHelpLine(command).c_str());
  return BadInput;
}

// A notice on standard error that is no failure (--quiet keeps it: it says what happened).
void notice(const std::string& line) {
  std::fprintf(stderr, "tavrin-cli: %s\n", line.c_str());
  std::fflush(stderr);
}

// Lines the codecs meant for the console, kept off standard output.
void consoleLines(const CliOptions& o, const std::vector<std::string>& lines) {
  if (o.quiet) return;
  for (const auto& l : lines) std::fprintf(stderr, "%s\n", l.c_str());
}

// ---- a connected sensor ---------------------------------------------------------------

struct Sensor {
  CliForm form;
  std::unique_ptr<SensorLink> link;
  SensorKind kind = SensorKind::NONE;

  // `interrupted` (Ctrl+C, SIGTERM) stops the exchange under way. With `stopIsEnd` that is
  // how the command ends (status --watch) and the waits give kInterrupted; otherwise the
  // command ends with interruptedStatus().
  Sensor(const CliOptions& o, const std::atomic<bool>* interrupted, bool stopIsEnd = false)
      : link(std::make_unique<SensorLink>(o, form, interrupted)), stopIsEnd_(stopIsEnd) {}

  // With `why`, a failure is said there instead of on standard error.
  int connect(std::string* why = nullptr) {
    std::string reason;
    const ExitStatus status = link->connect(&reason);
    if (status == Interrupted) return interruptedStatus();
    if (status != Ok) return why ? (*why = reason, status) : fail(status, reason);
    kind = link->link().sensorKind();
    return Ok;
  }

  // Runs one task of the polling worker as the window's worker would, on the link thread.
  // Empty when interrupted.
  std::optional<TaskResult> task(Task t, bool refill = false) {
    return link->call<TaskResult>([t, refill](LinkContext& c) {
      if (refill) c.state().setFormFilled(false);
      return task_processor(c, t);
    });
  }

  // One poll; with `refill` the sensor's settings come with it. What they report goes into
  // the form, which the writes read as the window's form.
  // With `why`, a failure is said there instead of on standard error.
  int poll(bool refill, Reading* reading = nullptr, std::string* why = nullptr) {
    const auto result = task(Task::status, refill);
    if (!result || result->outcome == Outcome::Interrupted) return interruptedStatus();
    const auto failed = [why](const std::string& reason) { return why ? (*why = reason, ExchangeFailed) : fail(ExchangeFailed, reason); };
    if (endsConnection(result->outcome)) return failed(link->lineFailure());
    if (!result->reading || (refill && !result->reading->settings)) {
      // Garbled on the line, or a well-formed reply that says nothing usable.
      if (link->lineFailed()) return failed(link->lineFailure());
      return failed(say(TavrinCli::tr("обмен не удался: на опрос нет верного ответа")));
    }
    if (result->reading->settings) fillForm(*result->reading->settings, form);
    if (reading) *reading = *result->reading;
    return Ok;
  }

  // Runs a write task and says how it ended.
  int write(Task t, WriteResult* written = nullptr) {
    sent_ = true;
    const auto before = link->link().journal().lastReason();
    const auto result = task(t);
    if (!result) return interruptedStatus();
    if (written) *written = result->write;
    // Why the sensor or the driver refused, as the console told it (which --quiet drops).
    std::string told;
    const auto after = link->link().journal().lastReason();
    if (after && (!before || after->seq != before->seq))
      told = reasonText(after->text.split(QLatin1Char('\n')).join(QStringLiteral("; ")).toStdString());
    return exitFor(result->outcome, taskName(t), told);
  }

  // The exit status for how a write ended, with its line; `told`: the reason the link gave.
  static int exitFor(Outcome outcome, std::string_view task, const std::string& told = {}) {
    const std::string name(task);
    const std::string what = name + ": " + reasonText(outcomeReason(outcome));
    switch (outcome) {
      case Outcome::Done: return Ok;
      case Outcome::NoReply:
      case Outcome::PortFailed:
        return fail(ExchangeFailed, say(TavrinCli::tr("обмен не удался во время %1"), {what}));
      case Outcome::Interrupted:
        return fail(ExchangeFailed,
                    say(TavrinCli::tr("прервано во время %1: датчик мог принять запись; прочтите настройки (settings get)"), {name}));
      case Outcome::Unconfirmed:
        // The write went out; only the answer was lost or garbled.
        return fail(ExchangeFailed,
                    say(TavrinCli::tr("нет верного ответа на %1: датчик мог принять запись; прочтите настройки (settings get)"),
                        {what}));
      case Outcome::DamagedReply:
        return fail(ExchangeFailed, say(TavrinCli::tr("во время %1 пришёл повреждённый ответ: ничего не записано"), {what}));
      case Outcome::Refused:
      case Outcome::BadInput:
        break;
    }
    if (!told.empty()) return fail(Refused, say(TavrinCli::tr("датчик отказал (%1): %2"), {what, told}));
    return fail(Refused, say(TavrinCli::tr("датчик отказал (%1)"), {what}));
  }

  // How an interrupted command ends: once a write has gone out the sensor may have taken
  // it, as when its answer is lost; before that, nothing was written.
  int interruptedStatus() {
    if (stopIsEnd_) return kInterrupted;
    if (sent_)
      return fail(ExchangeFailed, say(TavrinCli::tr("прервано после отправки записи: датчик мог принять её; прочтите настройки (settings get)")));
    return fail(Interrupted, say(TavrinCli::tr("прервано: ничего не записано")));
  }

 private:
  bool stopIsEnd_;
  bool sent_ = false;
};

// ---- output -------------------------------------------------------------------------

QJsonValue jsonOf(const std::optional<long long>& v) { return v ? QJsonValue(static_cast<qint64>(*v)) : QJsonValue(); }

std::string textOf(const std::optional<long long>& v) { return v ? std::to_string(*v) : std::string(); }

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

// The settings a poll reported: KEY=VALUE lines, or with --json a profile, which
// `settings set --from` and `apply --from` take back.
void printSettings(const CliOptions& o, const Sensor& s, const SensorSettings& reported) {
  if (o.json) {
    const Profile profile = profileOf(s.kind, reported, s.link->link().connection().firmware(), o.withAddress);
    out(profileJson(profile, true).toStdString());
    return;
  }
  for (Field f : shownSettingsOf(s.kind))
    out(std::string(fieldName(f)) + "=" + (o.ascii ? asciiName(f, s.form.get(f)) : s.form.get(f)));
}

// What a profile would change on a sensor: each key with its value now and the one asked.
struct Difference {
  Field field;
  std::string before, after;
};

std::vector<Difference> differences(const std::vector<Assignment>& asked, const FormAccess& now) {
  std::vector<Difference> out;
  for (const auto& [field, value] : asked)
    if (now.get(field) != value) out.push_back({field, now.get(field), value});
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

// Writes `asked` onto the connected sensor as the settings tab's "Установить" does: every
// value checked before anything is sent, then read back and compared. Prints the settings
// read back unless `quietResult`. `typed`: the values came from the command line, where an
// enumerated value may also be given by its ASCII name, and a refusal says which.
int writeSettings(const CliOptions& o, Sensor& s, const std::vector<Assignment>& asked, bool quietResult = false,
                  bool typed = false) {
  FormOverlay draft(s.form);
  if (auto problem = applyAndCheck(s.kind, asked, draft)) {
    const std::string names = typed ? asciiNamesRefused(s.kind, asked) : std::string();
    if (!names.empty()) *problem += say(TavrinCli::tr("; или по имени ASCII: %1"), {names});
    return fail(BadInput, *problem);
  }
  for (Field f : settingsOf(s.kind)) s.form.set(f, draft.get(f));
  for (Field f : {Field::textMaxD, Field::textMinD}) s.form.set(f, draft.get(f));

  if (int status = s.write(Task::Install)) return status;
  // Read back, as the worker's poll after a task does, and compare.
  Reading readBack;
  if (int status = s.poll(true, &readBack)) return status;
  FormOverlay reportedBack(s.form);
  fillForm(*readBack.settings, reportedBack);
  for (const auto& [field, value] : asked) {
    if (!reportedBack.changed(field)) continue;  // not reported by this kind's settings
    const std::string reported = s.form.get(field);
    if (!readsBack(field, draft.get(field), reported))
      return fail(Refused, say(TavrinCli::tr("датчик отказал: %1 читается как %2, а не %3"),
                               {std::string(fieldName(field)), echoed(reported), echoed(draft.get(field))}));
  }
  if (!quietResult) printSettings(o, s, *readBack.settings);
  return Ok;
}

// The profile named with --from; empty with the reason printed.
std::optional<Profile> profileFrom(const CliOptions& o) {
  const ProfileRead read = loadProfile(QString::fromStdString(*o.from));
  for (const auto& field : read.ignored)
    if (!o.quiet)
      std::fprintf(stderr, "%s\n", say(TavrinCli::tr("%1: поле \"%2\" более поздней версии пропущено"), {*o.from, field}).c_str());
  if (!read.profile) fail(BadInput, *o.from + ": " + read.error);
  return read.profile;
}

// A profile goes only onto a sensor of its own kind.
std::optional<std::string> kindMismatch(const Profile& profile, SensorKind kind) {
  if (profile.kind == kind) return std::nullopt;
  return say(TavrinCli::tr("профиль для датчика %1, а это датчик %2"), {sensorKindName(profile.kind), sensorKindName(kind)});
}

}  // namespace

// ---- commands -------------------------------------------------------------------------

namespace {
QString shownPortName(const QSerialPortInfo& p) {
#ifdef Q_OS_WIN
  return p.portName();
#else
  return p.systemLocation().isEmpty() ? p.portName() : p.systemLocation();
#endif
}
}  // namespace

int runPorts(const CliOptions& o) {
  std::vector<QSerialPortInfo> ports;
  // Named ports first: pseudo-terminals and links to them are not in the system's list.
  std::vector<QString> named;
  for (const auto& name : o.ports) {
    ports.emplace_back(qs(name));
    named.push_back(qs(name));
  }
  if (!o.noScan)
    for (const auto& info : QSerialPortInfo::availablePorts())
      if (std::none_of(ports.begin(), ports.end(), [&](const QSerialPortInfo& p) { return p.portName() == info.portName(); }))
        ports.push_back(info);
  if (ports.empty()) return fail(NoPort, say(TavrinCli::tr("последовательный порт не найден")));
  for (std::size_t i = 0; i < ports.size(); ++i) {
    const QSerialPortInfo& p = ports[i];
    // A named port is shown as it was given; the machine's own as the program names it
    // elsewhere: the device file on Linux, COM5 on Windows (not its \\.\COM5 location).
    const QString shown = i < named.size() ? named[i] : shownPortName(p);
    const QString ids = p.hasVendorIdentifier() && p.hasProductIdentifier()
                            ? QString::asprintf("%04x:%04x", p.vendorIdentifier(), p.productIdentifier())
                            : QString();
    if (o.json) {
      outJson({{"name", shown},
               {"description", p.description()},
               {"manufacturer", p.manufacturer()},
               {"usb", ids.isEmpty() ? QJsonValue() : QJsonValue(ids)}});
    } else {
      out((shown + "\t" + p.description() + "\t" + p.manufacturer() + "\t" + ids).toStdString());
    }
  }
  return Ok;
}

int runFind(const CliOptions& o, const std::atomic<bool>& interrupted) {
  if (!o.words.empty()) return usage("find", say(TavrinCli::tr("find не принимает слов")));
  Sensor s(o, &interrupted);
  if (int status = s.connect()) return status;
  const ConnectionState& state = s.link->link().connection();
  const Bytes adr = state.messageAdr();
  const auto fw = state.firmware();
  // An analog sensor has no network address; only an Addressed one reports its firmware.
  const bool hasAddress = s.kind != SensorKind::PagedAnalog && adr.size() == 1;
  const bool hasFirmware = s.kind == SensorKind::Addressed && fw.has_value();
  const int address = hasAddress ? adr[0] : 0;
  const int firmware = hasFirmware ? *fw : 0;
  const std::string port = s.form.get(Field::labelCom);
  if (o.json) {
    outJson({{"kind", sensorKindName(s.kind)},
             {"port", qs(port)},
             {"address", hasAddress ? QJsonValue(address) : QJsonValue()},
             {"firmware", hasFirmware ? QJsonValue(firmware) : QJsonValue()}});
  } else {
    out(std::string("kind=") + sensorKindName(s.kind) + " port=" + port +
        " address=" + (hasAddress ? std::to_string(address) : "") +
        " firmware=" + (hasFirmware ? std::to_string(firmware) : ""));
  }
  return Ok;
}

int runStatus(const CliOptions& o, const std::atomic<bool>& interrupted) {
  if (!o.words.empty()) return usage("status", say(TavrinCli::tr("status не принимает слов")));
  Sensor s(o, &interrupted, o.watch);
  if (int status = s.connect()) return status == kInterrupted ? Ok : status;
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
        notice(say(TavrinCli::tr("снова подключен: kind=%1 port=%2"), {sensorKindName(s.kind), s.form.get(Field::labelCom)}));
        continue;
      }
      if (!pause()) return Ok;
      continue;
    }
    Reading reading;
    std::string why;
    const int status = s.poll(false, &reading, o.watch ? &why : nullptr);
    if (status == kInterrupted) return Ok;
    if (status != Ok) {
      if (!o.watch) return status;
      connected = false;
      notice(say(TavrinCli::tr("связь потеряна (%1): новый поиск каждые %2 с"), {why, every}));
      if (!pause()) return Ok;
      continue;
    }
    const Bytes adr = s.link->link().connection().messageAdr();
    const std::optional<int> address =
        s.kind != SensorKind::PagedAnalog && adr.size() == 1 ? std::optional<int>(adr[0]) : std::nullopt;
    printReading(o, s.kind, s.form.get(Field::labelCom), address, reading, first);
    first = false;
    // Nobody reads a watch whose output goes nowhere: it ends at the first failed write.
    if (outputFailed()) return OutputFailed;
    if (!o.watch) return Ok;
    if (!pause()) return Ok;
  }
}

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
        differed = differences(profile->settings, s.form);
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

int runCalibrate(const CliOptions& o, const std::atomic<bool>& interrupted) {
  if (o.words.size() != 1 || (o.words[0] != "full" && o.words[0] != "empty"))
    return usage("calibrate", say(TavrinCli::tr("для calibrate нужно full или empty")));
  const CalibrationPoint point = o.words[0] == "full" ? CalibrationPoint::Full : CalibrationPoint::Empty;
  const Field pointField = point == CalibrationPoint::Full ? Field::valueF : Field::valueE;
  if (o.value && !wholeValue(*o.value)) return fail(BadInput, say(TavrinCli::tr("для --value нужно целое число: %1"), {echoed(*o.value)}));

  Sensor s(o, &interrupted);
  if (int status = s.connect()) return status;
  if (int status = s.poll(true)) return status;
  if (o.value) s.form.set(pointField, *o.value);
  // The calibration tab's checks of the pair; a typed value is edit mode.
  const CalibrationRequest request =
      calibrationRequest(point, o.value.has_value(), s.form.get(Field::valueE), s.form.get(Field::valueF));
  if (request.message) return fail(BadInput, reasonText(*request.message));
  if (request.tasks.empty())
    return fail(BadInput, say(TavrinCli::tr("точки калибровки — не целые числа: empty %1, full %2"),
                              {echoed(s.form.get(Field::valueE)), echoed(s.form.get(Field::valueF))}));
  // Edit mode writes both typed points; here only the one asked for is written.
  const Task task = o.value ? (point == CalibrationPoint::Full ? Task::Fullforced : Task::Emptyforced) : request.tasks.front();
  const std::string asked = s.form.get(pointField);
  if (int status = s.write(task)) return status;
  // The points as the sensor holds them now, read where it keeps them.
  const auto points = s.link->call<PointsResult>([](LinkContext& c) { return c.sensor().calibrationPoints(); });
  if (!points || points->outcome == Outcome::Interrupted) return s.interruptedStatus();
  if (endsConnection(points->outcome)) return fail(ExchangeFailed, s.link->lineFailure());
  if (points->outcome != Outcome::Done)
    return fail(ExchangeFailed, say(TavrinCli::tr("обмен не удался: точки калибровки не прочитаны (%1)"),
                                    {reasonText(outcomeReason(points->outcome))}));
  const auto number = [](const std::optional<uint32_t>& v) {
    return v ? std::optional<long long>(*v) : std::nullopt;
  };
  const auto full = number(points->full);
  const auto empty = number(points->empty);
  const auto reported = point == CalibrationPoint::Full ? full : empty;
  if (o.value && reported != wholeValue(asked))
    return fail(Refused, say(TavrinCli::tr("датчик отказал: точка читается как %1, а не %2"), {textOf(reported), echoed(asked)}));
  if (o.json)
    outJson({{"kind", sensorKindName(s.kind)}, {"point", qs(o.words[0])}, {"full", jsonOf(full)}, {"empty", jsonOf(empty)}});
  else
    out("full=" + textOf(full) + " empty=" + textOf(empty));
  return Ok;
}

int runCalculate(const CliOptions& o) {
  if (o.words.size() != 1) return usage("calculate", say(TavrinCli::tr("для calculate нужна одна длина зонда в см")));
  // The window takes anything that is not a number for 0 ("under 15 cm"); a script is told
  // what it gave instead.
  if (!wholeValue(o.words[0]))
    return fail(BadInput, say(TavrinCli::tr("длина зонда — целое число сантиметров цифрами 0-9, а не \"%1\""), {echoed(o.words[0])}));
  const ProbeLengthResult result = computeFromProbeLength(o.words[0]);
  if (!result.points)
    return fail(BadInput, result.message ? reasonText(*result.message) : say(TavrinCli::tr("для этой длины точек нет")));
  if (o.json)
    outJson({{"length", qs(o.words[0])}, {"full", static_cast<qint64>(result.points->full)},
             {"empty", static_cast<qint64>(result.points->empty)}});
  else
    out("full=" + std::to_string(result.points->full) + " empty=" + std::to_string(result.points->empty));
  return Ok;
}

namespace {

// Short names of the request types, in the chooser's order.
constexpr std::string_view kRequestNames[] = {"status", "full", "empty", "settings"};

int remoteRequest(const CliOptions& o) {
  if (o.words.size() < 2) return usage("remote", say(TavrinCli::tr("для remote request нужен TYPE: status, full, empty или settings")));
  addressed::RemoteRequestForm form;
  const std::string& type = o.words[1];
  for (std::size_t i = 0; i < std::size(kRequestNames); ++i)
    if (type == kRequestNames[i] || type == addressed::kRemoteRequestTypes[i])
      form.zapr = std::string(addressed::kRemoteRequestTypes[i]);
  if (form.zapr.empty()) return usage("remote", say(TavrinCli::tr("неизвестный тип запроса: %1"), {echoed(type)}));
  for (std::size_t i = 2; i < o.words.size(); ++i) {
    const std::string& w = o.words[i];
    const auto eq = w.find('=');
    const std::string key = w.substr(0, eq), value = eq == std::string::npos ? "" : w.substr(eq + 1);
    if (eq == std::string::npos) return usage("remote", say(TavrinCli::tr("ожидалось FIELD=VALUE, получено: %1"), {echoed(w)}));
    auto flag = [&](bool& target) {
      if (value != "0" && value != "1") return false;
      target = value == "1";
      return true;
    };
    bool ok = true;
    if (key == fieldName(Field::valueIPforGen)) form.address = value;
    else if (key == fieldName(Field::Newlevel)) form.level = value;
    else if (key == fieldName(Field::NewVarD)) ok = flag(form.newVarD);
    else if (key == fieldName(Field::NewvarT)) ok = flag(form.newvarT);
    else if (key == fieldName(Field::NewvarG)) ok = flag(form.newvarG);
    else if (key == fieldName(Field::NewvarS)) form.newvarS = namedValue(Field::varS, value);
    else return usage("remote", say(TavrinCli::tr("неизвестное поле: %1"), {echoed(key)}));
    if (!ok) return fail(BadInput, say(TavrinCli::tr("%1=%2 отклонено: нужно 0 или 1"), {echoed(key), echoed(value)}));
  }
  const addressed::RemoteRequest request = addressed::CreateZapr(form);
  consoleLines(o, request.console);
  if (!request.text)
    return fail(BadInput, say(TavrinCli::tr("запрос не составлен: для valueIPforGen нужно 1-255, для Newlevel целое число")));
  // The window's field shows "00" then; a script gets no frame to send and is told why.
  if (!request.framed)
    return fail(BadInput, say(TavrinCli::tr("запрос не составлен: для %1 нужен Newlevel, целое число от 0 до 4294967295"), {echoed(type)}));
  if (o.json) outJson({{"type", qs(form.zapr)}, {"request", qs(*request.text)}});
  else out(*request.text);
  return Ok;
}

int remoteDecode(const CliOptions& o) {
  if (o.words.size() < 2) return usage("remote", say(TavrinCli::tr("для remote decode нужен TEXT ответа")));
  std::string text;
  for (std::size_t i = 1; i < o.words.size(); ++i) text += (i > 1 ? " " : "") + o.words[i];
  const addressed::DecodedReply reply = addressed::Decode(text);
  consoleLines(o, reply.console);
  if (reply.outcome != addressed::DecodeOutcome::Decoded) return fail(BadInput, decodedLine(reply.text));
  if (o.json) {
    // The record's fields as it holds them, for scripts; a settings byte outside its table is null.
    const addressed::StatusRecord& r = *reply.record;
    const auto flags = addressed::decodeFlags(r.flags);
    const auto thermal = addressed::thermalOf(r.mode);
    const auto filter = addressed::filterOf(r.mode);
    const auto orNull = [](const auto& v, auto&& value) { return v ? QJsonValue(value(*v)) : QJsonValue(); };
    outJson({{"address", reply.address},
             {"range", orNull(flags, [](const addressed::FlagSettings& f) { return f.varD ? 4095 : 1023; })},
             {"frequency", orNull(flags, [](const addressed::FlagSettings& f) { return f.varFrequency; })},
             {"generation", orNull(flags, [](const addressed::FlagSettings& f) { return f.varG; })},
             {"thermal", orNull(thermal, [](bool on) { return on; })},
             {"filter", orNull(filter, [](std::string_view v) { return qs(std::string(v)); })},
             {"full", static_cast<qint64>(r.full)},
             {"empty", static_cast<qint64>(r.empty)},
             {"level", r.level},
             {"temperature", r.temperature},
             {"cnt", static_cast<qint64>(r.cnt)}});
  } else {
    for (const auto& l : reply.lines) out(decodedLine(l));
  }
  return Ok;
}

}  // namespace

int runRemote(const CliOptions& o) {
  const std::string verb = o.words.empty() ? "" : o.words.front();
  if (verb == "request") return remoteRequest(o);
  if (verb == "decode") return remoteDecode(o);
  return usage("remote", say(TavrinCli::tr("для remote нужно request или decode")));
}

}  // namespace tavrin::cli
