// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmware/restore.h"

#include <memory>
#include <optional>
#include <vector>

#include "connection/credentials.h"
#include "connection/discovery.h"
#include "connection/link.h"
#include "connection/port_list.h"
#include "connection/sensor_session.h"
#include "firmware/sha256.h"
#include "protocol/bootloader/frames.h"
#include "protocol/bootloader/image.h"
#include "protocol/sensor_family.h"
#include "protocol/text.h"

namespace tavrin::firmware {

namespace {

using namespace std::chrono_literals;
namespace bl = tavrin::bootloader;

// What the port list holds when the last refresh found no port.
// After the bootloader refused a sync byte, the wait pauses this long before it asks again.
constexpr auto kPauseAfterRefusedSync = 2s;

const Bytes kAckReply{bl::kAck};
const Bytes kNackReply{bl::kNack};

// Whole-text comparison that does not stop at the first differing character.
bool samePassword(const std::string& typed, const std::string& expected) {
  unsigned char diff = typed.size() == expected.size() ? 0 : 1;
  for (std::size_t i = 0; i < typed.size(); ++i)
    diff |= static_cast<unsigned char>(typed[i] ^ (i < expected.size() ? expected[i] : 0));
  return diff == 0;
}

RestoreResult restoreEnded(Outcome outcome, std::size_t sent = 0, std::size_t total = 0,
                           std::optional<uint8_t> firmware = std::nullopt) {
  RestoreResult r;
  r.outcome = std::move(outcome);
  r.sent = sent;
  r.total = total;
  r.firmware = firmware;
  return r;
}

// Ends a restore that never reached the sending (port not opened, line lost during the
// sync, the wait stopped): the console says why.
RestoreResult endBeforeSending(LinkContext& link, const std::string& why, Outcome::Ending ending) {
  link.console(why);
  link.port().useLinkTimeout();
  RestoreResult ended = restoreEnded({ending, saidReason(why)});
  link.presenter().showRestoreEnded(ended.outcome);
  return ended;
}

// Ends a restore that stopped while sending: a half-written sensor is reported, never
// reconnected as if restored. `ser` stays open on the bootloader's port.
RestoreResult endWithError(LinkContext& link, const std::string& why, std::size_t sent = 0, std::size_t total = 0) {
  link.trouble("Ошибка при прошивке! " + why);
  link.port().useLinkTimeout();
  RestoreResult ended = restoreEnded({Outcome::Incomplete, saidReason(why)}, sent, total);
  link.presenter().showRestoreEnded(ended.outcome);
  return ended;
}

// Why the restored sensor was not reconnected, for the line after "Ошибка при прошивке!".
std::string reconnectFailureLine(const Outcome& result, const std::string& port) {
  switch (result.ending) {
    case Outcome::PortUnopened:
    case Outcome::NoPort: return "После прошивки порт " + port + " не открылся";
    case Outcome::NoSensor: return "После прошивки датчик не ответил на порту " + port;
    case Outcome::Refused: return "После прошивки ответ датчика на запрос версии не принят (порт " + port + ")";
    case Outcome::Done: return {};
    default: break;
  }
  return "После прошивки связь на порту " + port + " потеряна";
}

// One request and its reply, as the sensor session asks: input left over from an earlier
// try (a reply that came after its timeout) is dropped first, so it is never taken for this
// request's answer; the read it starts also lets a Windows port see the reply when it comes.
// Empty on a port failure.
std::optional<Bytes> askBootloader(LinkPort& ser, const Bytes& request) {
  if (!ser.readAll() || !ser.write(request)) return std::nullopt;
  return ser.read(bl::kReplyLength);
}

// Done once the bootloader answered; PortFailed, Closing or Stopped.
Outcome::Ending syncUntilAnswered(LinkContext& link);

// Tells the link where the restore stands while it is there.
class RestorePhaseScope {
 public:
  RestorePhaseScope(LinkContext& link, LinkContext::RestorePhase phase) : link_(link) { link_.setRestorePhase(phase); }
  ~RestorePhaseScope() { link_.setRestorePhase(LinkContext::RestorePhase::None); }
  RestorePhaseScope(const RestorePhaseScope&) = delete;
  RestorePhaseScope& operator=(const RestorePhaseScope&) = delete;

 private:
  LinkContext& link_;
};

// Sends the sync byte until the bootloader ACKs it; no limit on the attempts, as the
// technician may take a while to power the sensor up, unless the technician stops the wait.
// A NACK is shown, and the next sync byte waits 2 s.
Outcome::Ending syncBootloader(LinkContext& link) {
  const RestorePhaseScope waiting(link, LinkContext::RestorePhase::WaitingForBootloader);
  return syncUntilAnswered(link);
}

Outcome::Ending syncUntilAnswered(LinkContext& link) {
  LinkPort& ser = link.port();
  ser.setReadTimeout(bl::kSyncTimeoutMs);
  const Bytes sync{bl::kSync};
  for (;;) {
    if (link.stopping()) return Outcome::Closing;
    if (link.stopRequested()) return Outcome::Stopped;
    const auto reply = askBootloader(ser, sync);
    if (!reply) return link.stopping() ? Outcome::Closing : Outcome::PortFailed;
    link.console("sync answer = " + toHex(*reply));
    if (*reply == kAckReply) return Outcome::Done;
    if (*reply == kNackReply) {
      link.presenter().showLinkEvent(LinkEvent::BootloaderRefused);
      if (!link.pause(kPauseAfterRefusedSync)) return Outcome::Closing;
      link.presenter().showLinkEvent(LinkEvent::WaitingForBootloader);
    }
  }
}

// How a press is taken: its checks, the password, and the restore posted.
RestoreRequest takeRestorePress(Link& link, const std::string& port, const std::string& e,
                                const ProgramSource& program, RestoreWatch watch);

}  // namespace

RestoreRequest passok(Link& link, FormAccess& form, const std::string& e, const ProgramSource& program,
                      RestoreWatch watch) {
  return passok(link, form.get(Field::comFWUP), e, program, std::move(watch));
}

RestoreRequest passok(Link& link, const std::string& port, const std::string& e, const ProgramSource& program,
                      RestoreWatch watch) {
  const RestoreRequest taken = takeRestorePress(link, port, e, program, std::move(watch));
  link.showRestoreRequest(taken);
  return taken;
}

namespace {

RestoreRequest takeRestorePress(Link& link, const std::string& port, const std::string& e,
                                const ProgramSource& program, RestoreWatch watch) {
  // Pressed again while a restore waits for the bootloader (a wrong port, a sensor that never
  // answers): the wait ends.
  if (link.stopBootloaderWait()) {
    link.consoleLine(std::string(kRestoreJobName) + ": ожидание загрузчика прекращается по второму нажатию");
    return RestoreRequest::WaitStopped;
  }
  link.consoleLine(port);
  if (port.empty() || port == kNoPort) {
    link.troubleLine("не выбран компорт");
    return RestoreRequest::NoPortChosen;
  }
  if (link.isConnected()) {
    link.consoleLine("Отключите устройство");
    return RestoreRequest::SensorConnected;
  }
  // A search may connect and hand the port to the polling worker, behind which the restore
  // would wait while holding every other request off.
  if (link.isBusy()) {
    link.troubleLine(std::string(kRestoreJobName) + ": отказано, идёт поиск устройства");
    return RestoreRequest::Searching;
  }
  // A restore already running (sending its image) refuses this one, before any file is asked for.
  if (link.heldOff(kRestoreJobName)) return RestoreRequest::HeldOff;
  std::string expected = servicePassword();
  const bool accepted = samePassword(e, expected);
  forgetSecret(expected);
  if (!accepted) {
    link.post(restoreJob(port, false, {}, std::move(watch)));
    return RestoreRequest::WrongPassword;
  }
  const std::optional<Bytes> bytes = program();
  if (!bytes) return RestoreRequest::NoProgram;
  return link.post(restoreJob(port, true, *bytes, std::move(watch))) ? RestoreRequest::Posted : RestoreRequest::HeldOff;
}

}  // namespace

Job restoreJob(std::string port, bool passwordAccepted, std::span<const uint8_t> program, RestoreWatch watch) {
  // Shared between copies of the job: the caller's bytes may be gone when it runs.
  auto bytes = std::make_shared<const Bytes>(program.begin(), program.end());
  return Job{kRestoreJobName, Job::Kind::Exclusive,
             [port = std::move(port), passwordAccepted, bytes, watch = std::move(watch)](LinkContext& link) {
               link.port().close();
               RestoreResult result = restoreEnded(Outcome::WrongPassword);
               if (!passwordAccepted) {
                 link.presenter().showRestoreEnded(result.outcome);
               } else {
                 link.presenter().showLinkEvent(LinkEvent::WaitingForBootloader);
                 if (watch.waiting) watch.waiting();
                 result = fwrun(link, *bytes, port, watch);
               }
               if (watch.ended) watch.ended(result);
             }};
}

RestoreResult fwrun(LinkContext& link, std::span<const uint8_t> program, const std::string& port,
                    const RestoreWatch& watch) {
  // Every end of the restore gives `ser` back with the link's own read timeout.
  LinkPort& ser = link.port();
  const std::optional<std::vector<Bytes>> image = bl::buildImage(program);
  if (!image) return endWithError(link, "образ ПО повреждён");
  link.console("Образ ПО, SHA-256: " + sha256Hex(program));

  if (const auto whyNot = ser.open(port)) return endBeforeSending(link, *whyNot, Outcome::PortUnopened);

  switch (syncBootloader(link)) {
    case Outcome::Done: break;
    case Outcome::Closing: return restoreEnded(Outcome::Closing);
    case Outcome::PortFailed:
      return endBeforeSending(link, "Порт " + ser.portName() + " недоступен", Outcome::PortFailed);
    case Outcome::Stopped:
      // Nothing was sent; the port is let go.
      ser.close();
      return endBeforeSending(link,
                              std::string(kRestoreJobName) + ": ожидание загрузчика остановлено, ничего не отправлено",
                              Outcome::Stopped);
    default: break;
  }

  const std::size_t total = image->size();
  std::size_t sent = 0;
  link.presenter().showLinkEvent(LinkEvent::SendingImage);
  if (watch.progress) watch.progress(0, total);
  link.console("Прошиваем");
  ser.setReadTimeout(bl::kElementTimeoutMs);
  if (!ser.readAll() || !ser.flush()) {
    if (link.stopping()) return restoreEnded(Outcome::Closing, 0, total);
    return endWithError(link, "порт " + ser.portName() + " недоступен", 0, total);
  }

  {
    const RestorePhaseScope sending(link, LinkContext::RestorePhase::SendingImage);
    for (const Bytes& element : *image) {
      const std::string number = "элемент " + std::to_string(sent + 1) + " из " + std::to_string(total);
      link.console(toHex(element));
      const std::optional<Bytes> reply = askBootloader(ser, element);
      if (!reply) {
        if (link.stopping()) return restoreEnded(Outcome::Closing, sent, total);
        return endWithError(link, number + ": порт " + ser.portName() + " недоступен", sent, total);
      }
      link.console("answer = " + toHex(*reply));
      link.presenter().showRestoreProgress(sent + 1, total);
      if (watch.progress) watch.progress(sent + 1, total);
      if (*reply != kAckReply)
        return endWithError(link, number + (reply->empty() ? ": нет ответа" : ": ответ " + toHex(*reply)),
                            sent, total);
      ++sent;
    }
  }

  // The sensor runs its new program: one addressed poll, then discovery reconnects it.
  ser.useLinkTimeout();
  SensorSession& sensor = link.sensor();
  link.state().setFormFilled(false);
  link.setConnected(true);
  const SensorFamily* restored = restorableFamily();
  sensor.useDriver(restored ? restored->kind : SensorKind::NONE);
  // A sensor still starting its new program may not answer: no lost connection.
  sensor.statusOfStartingSensor();
  ser.close();
  link.setConnected(false);
  if (link.stopping()) return restoreEnded(Outcome::Closing, sent, total);
  const Outcome found = reconnectAfterRestore(link, port);
  if (link.stopping()) return restoreEnded(Outcome::Closing, sent, total);
  if (found.ok()) {
    const auto firmware = link.state().firmware();
    link.trouble("ПО восстановлено: датчик на порту " + port + " отвечает" +
                 (firmware ? ", версия ПО " + std::to_string(*firmware) : std::string()));
    return restoreEnded(Outcome::Done, sent, total, firmware);
  }
  link.trouble("Ошибка при прошивке!");
  const std::string why = reconnectFailureLine(found, port);
  link.console(why);
  Reason reason = found.why;
  reason.said.push_back(why);
  RestoreResult ended = restoreEnded({Outcome::NotReconnected, std::move(reason)}, sent, total);
  link.presenter().showRestoreEnded(ended.outcome);
  return ended;
}

}  // namespace tavrin::firmware
