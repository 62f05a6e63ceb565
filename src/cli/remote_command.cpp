// SPDX-License-Identifier: GPL-3.0-or-later
// tavrin-cli remote: an Addressed sensor's remote request composed, or its reply decoded, with no sensor.
#include <QJsonObject>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/sensor_command.h"
#include "cli/settings_keys.h"
#include "protocol/addressed/records.h"
#include "protocol/addressed/remote.h"
#include "protocol/text.h"

namespace tavrin::cli {

namespace {

// Lines the codecs meant for the console, kept off standard output.
void consoleLines(const CliOptions& o, const std::vector<std::string>& lines) {
  // With --quiet these lines are dropped altogether, not moved elsewhere.
  if (o.quiet) return;
  for (const auto& l : lines) std::fprintf(stderr, "%s\n", l.c_str());
}

// Short names of the request types, in the chooser's order.
constexpr std::string_view kRequestNames[] = {"status", "full", "empty", "settings"};

// words[0] is the verb, words[1] the request type, and the rest are FIELD=VALUE pairs in any
// order. They fill a form that CreateZapr turns into the request text, and only that text or its
// JSON object goes to standard output.
int remoteRequest(const CliOptions& o) {
  if (o.words.size() < 2) return usage("remote", say(TavrinCli::tr("для remote request нужен TYPE: status, full, empty или settings")));
  addressed::RemoteRequestForm form;
  const std::string& type = o.words[1];
  // The index ties kRequestNames to kRemoteRequestTypes, so the two tables must keep the same
  // order. Either spelling is accepted, but the form gets the codec's own name.
  for (std::size_t i = 0; i < std::size(kRequestNames); ++i)
    if (type == kRequestNames[i] || type == addressed::kRemoteRequestTypes[i])
      form.zapr = std::string(addressed::kRemoteRequestTypes[i]);
  // Still empty here means that neither table matched the word.
  if (form.zapr.empty()) return usage("remote", say(TavrinCli::tr("неизвестный тип запроса: %1"), {echoed(type)}));
  for (std::size_t i = 2; i < o.words.size(); ++i) {
    const std::string& w = o.words[i];
    const auto eq = w.find('=');
    // The split is at the first '=', so a value may hold further ones: "a=b=c" gives key "a" and
    // value "b=c". Without any '=' the key is the whole word, which the next line refuses.
    const std::string key = w.substr(0, eq), value = eq == std::string::npos ? "" : w.substr(eq + 1);
    if (eq == std::string::npos) return usage("remote", say(TavrinCli::tr("ожидалось FIELD=VALUE, получено: %1"), {echoed(w)}));
    // Anything but "0" or "1" leaves the target as it was and returns false, so "true" or an empty
    // value is refused.
    auto flag = [&](bool& target) {
      if (value != "0" && value != "1") return false;
      target = value == "1";
      return true;
    };
    // Only the flags can clear this. Address and level are taken as typed and judged later by
    // CreateZapr, and a field given twice keeps its last value.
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
  // The console lines go out before the result is checked, so what the codec said is shown for a
  // refused request too.
  const addressed::RemoteRequest request = addressed::CreateZapr(form);
  consoleLines(o, request.console);
  if (!request.text)
    return fail(BadInput, say(TavrinCli::tr("запрос не составлен: для valueIPforGen нужно 1-255, для Newlevel целое число")));
  // The window's field shows "00" then; a script gets no frame to send and is told why.
  if (!request.framed)
    return fail(BadInput, say(TavrinCli::tr("запрос не составлен: для %1 нужен Newlevel, целое число от 0 до 4294967295"), {echoed(type)}));
  // The type in JSON is the codec's name, even when the short one was typed.
  if (o.json) outJson({{"type", qs(form.zapr)}, {"request", qs(*request.text)}});
  else out(*request.text);
  return Ok;
}

// Prints one line for each decoded line of the reply, or a single JSON object built from the
// record's fields.
int remoteDecode(const CliOptions& o) {
  if (o.words.size() < 2) return usage("remote", say(TavrinCli::tr("для remote decode нужен TEXT ответа")));
  std::string text;
  // The shell splits an unquoted reply into words, so they are joined again with single spaces:
  // the words A, B and C become "A B C". Wider gaps survive only if the reply was quoted.
  for (std::size_t i = 1; i < o.words.size(); ++i) text += (i > 1 ? " " : "") + o.words[i];
  const addressed::DecodedReply reply = addressed::Decode(text);
  consoleLines(o, reply.console);
  // On failure reply.text holds the message to show. The JSON branch below reads reply.record
  // without a further test, so it must stay behind this check.
  if (!reply.outcome.ok()) return fail(BadInput, decodedLine(reply.text));
  if (o.json) {
    // The record's fields as it holds them, for scripts; a settings byte outside its table is null.
    const addressed::StatusRecord& r = *reply.record;
    // The three are decoded separately: a bad flags byte makes range, frequency and generation
    // null together, while thermal and filter depend on the mode byte alone.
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
  // With no words the verb is empty, matches neither name and ends in the usage message.
  const std::string verb = o.words.empty() ? "" : o.words.front();
  if (verb == "request") return remoteRequest(o);
  if (verb == "decode") return remoteDecode(o);
  return usage("remote", say(TavrinCli::tr("для remote нужно request или decode")));
}

}  // namespace tavrin::cli
