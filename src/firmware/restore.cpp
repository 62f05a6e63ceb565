#include "firmware/restore.h"

#include <charconv>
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

namespace tavrin::firmware {

namespace {

using namespace std::chrono_literals;
namespace bl = tavrin::bootloader;

// What the port list holds when the last refresh found no port.
// How long banner 4 stays after the bootloader refused a sync byte.
constexpr auto kNackBannerTime = 2s;

const Bytes kAckReply{bl::kAck};
const Bytes kNackReply{bl::kNack};

// Whole-text comparison that does not stop at the first differing character.
bool samePassword(const std::string& typed, const std::string& expected) {
  unsigned char diff = typed.size() == expected.size() ? 0 : 1;
  for (std::size_t i = 0; i < typed.size(); ++i)
    diff |= static_cast<unsigned char>(typed[i] ^ (i < expected.size() ? expected[i] : 0));
  return diff == 0;
}

std::string numberText(double v) {
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// Ends a restore that never reached the sending (port not opened, line lost during the
// sync): the console says why, the banner keeps its state, and the find button is ready.
void endBeforeSending(LinkContext& link, std::chrono::milliseconds linkTimeout, const std::string& why) {
  link.console(why);
  link.port().setReadTimeout(linkTimeout);
  link.setFindButtonReady(true);
}

// Ends a restore that stopped while sending: a half-written sensor is reported, never
// reconnected as if restored. `ser` stays open on the bootloader's port.
void endWithError(LinkContext& link, std::chrono::milliseconds linkTimeout, const std::string& why) {
  link.console("Ошибка при прошивке! " + why);
  link.infwin(Banner::Error);
  link.port().setReadTimeout(linkTimeout);
  link.setFindButtonReady(true);
}

// Why the restored sensor was not reconnected, for the line after "Ошибка при прошивке!".
std::string reconnectFailureLine(Discovered result, const std::string& port) {
  switch (result) {
    case Discovered::PortUnopened: return "После прошивки порт " + port + " не открылся";
    case Discovered::NoSensor: return "После прошивки датчик не ответил на порту " + port;
    case Discovered::VersionRefused: return "После прошивки ответ датчика на запрос версии не принят (порт " + port + ")";
    case Discovered::LineLost: return "После прошивки связь на порту " + port + " потеряна";
    case Discovered::Connected: break;
  }
  return {};
}

enum class SyncResult { Synced, PortFailed, Closing, Stopped };

SyncResult syncUntilAnswered(LinkContext& link);

// Sends the sync byte until the bootloader ACKs it; no limit on the attempts, as the
// technician may take a while to power the sensor up, unless the technician stops the wait.
// A NACK shows banner 4 for 2 s.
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

SyncResult syncBootloader(LinkContext& link) {
  const RestorePhaseScope waiting(link, LinkContext::RestorePhase::WaitingForBootloader);
  return syncUntilAnswered(link);
}

SyncResult syncUntilAnswered(LinkContext& link) {
  SerialPort& ser = link.port();
  ser.setReadTimeout(bl::kSyncTimeoutMs);
  const Bytes sync{bl::kSync};
  for (;;) {
    if (link.stopping()) return SyncResult::Closing;
    if (link.bootloaderWaitStopRequested()) return SyncResult::Stopped;
    if (!ser.write(sync)) return link.stopping() ? SyncResult::Closing : SyncResult::PortFailed;
    const auto reply = ser.read(bl::kReplyLength);
    if (!reply) return link.stopping() ? SyncResult::Closing : SyncResult::PortFailed;
    link.console("sync answer = " + toHex(*reply));
    if (*reply == kAckReply) return SyncResult::Synced;
    if (*reply == kNackReply) {
      link.infwin(Banner::InvalidParameter);
      if (!link.pause(kNackBannerTime)) return SyncResult::Closing;
      link.infwin(Banner::Reconnect);
    }
  }
}

}  // namespace

double sentPercent(std::size_t sent, std::size_t total) {
  return static_cast<double>(sent) / (static_cast<double>(total) / 100.0);
}

bool passok(Link& link, FormAccess& form, const std::string& e, const ProgramSource& program) {
  // Pressed again while a restore waits for the bootloader (a wrong port, a sensor that never
  // answers): the wait ends.
  if (link.stopBootloaderWait()) {
    link.consoleLine(std::string(kRestoreJobName) + ": ожидание загрузчика прекращается по второму нажатию");
    return false;
  }
  const std::string port = form.get(Field::comFWUP);
  link.consoleLine(port);
  if (port.empty() || port == kNoPort) {
    link.consoleLine("не выбран компорт");
    link.showBanner(Banner::NoPorts);
    return false;
  }
  if (link.isConnected()) {
    link.consoleLine("Отключите устройство");
    link.showBanner(Banner::DisconnectDevice);
    return false;
  }
  // A search may connect and hand the port to the polling worker, behind which the restore
  // would wait while holding every other request off.
  if (link.isBusy()) {
    link.consoleLine(std::string(kRestoreJobName) + ": отказано, идёт поиск устройства");
    return false;
  }
  // A restore already running (sending its image) refuses this one, before any file is asked for.
  if (link.heldOff(kRestoreJobName)) return false;
  if (!samePassword(e, servicePassword())) {
    link.post(restoreJob(port, false, {}));
    return false;
  }
  const std::optional<Bytes> bytes = program();
  if (!bytes) return false;
  return link.post(restoreJob(port, true, *bytes));
}

Job restoreJob(std::string port, bool passwordAccepted, std::span<const uint8_t> program) {
  // Shared between copies of the job: the caller's bytes may be gone when it runs.
  auto bytes = std::make_shared<const Bytes>(program.begin(), program.end());
  return Job{kRestoreJobName, Job::Kind::Exclusive, [port = std::move(port), passwordAccepted, bytes](LinkContext& link) {
               SerialPort& ser = link.port();
               ser.close();
               ser.setPortName(port);
               if (!passwordAccepted) {
                 link.infwin(Banner::WrongPassword);
                 link.setFindButtonReady(true);
                 return;
               }
               link.infwin(Banner::Reconnect);
               fwrun(link, *bytes, port);
             }};
}

void fwrun(LinkContext& link, std::span<const uint8_t> program, const std::string& port) {
  SerialPort& ser = link.port();
  // The link's own read timeout, which every end of the restore gives back to `ser`.
  const std::chrono::milliseconds linkTimeout = ser.readTimeout();

  const std::optional<std::vector<Bytes>> image = bl::buildImage(program);
  if (!image) return endWithError(link, linkTimeout, "образ ПО повреждён");
  link.console("Образ ПО, SHA-256: " + sha256Hex(program));

  std::string error;
  if (!ser.open(&error))
    return endBeforeSending(link, linkTimeout, "Не удалось открыть порт " + ser.portName() + ": " + error);

  switch (syncBootloader(link)) {
    case SyncResult::Synced: break;
    case SyncResult::Closing: return;
    case SyncResult::PortFailed:
      return endBeforeSending(link, linkTimeout, "Порт " + ser.portName() + " недоступен");
    case SyncResult::Stopped:
      // Nothing was sent; the port is let go and the banner no longer asks for a power cycle.
      ser.close();
      link.infwin(Banner::NoConnection);
      return endBeforeSending(link, linkTimeout,
                              std::string(kRestoreJobName) + ": ожидание загрузчика остановлено, ничего не отправлено");
  }

  link.infwin(Banner::Wait);
  link.console("Прошиваем");
  ser.setReadTimeout(bl::kElementTimeoutMs);
  if (!ser.readAll() || !ser.flush()) {
    if (link.stopping()) return;
    return endWithError(link, linkTimeout, "порт " + ser.portName() + " недоступен");
  }

  const std::size_t total = image->size();
  std::size_t sent = 0;
  {
    const RestorePhaseScope sending(link, LinkContext::RestorePhase::SendingImage);
    for (const Bytes& element : *image) {
      const std::string number = "элемент " + std::to_string(sent + 1) + " из " + std::to_string(total);
      link.console(toHex(element));
      std::optional<Bytes> reply;
      if (ser.write(element)) reply = ser.read(bl::kReplyLength);
      if (!reply) {
        if (link.stopping()) return;
        return endWithError(link, linkTimeout, number + ": порт " + ser.portName() + " недоступен");
      }
      link.console("answer = " + toHex(*reply));
      ++sent;
      link.form().set(Field::valueP, numberText(sentPercent(sent, total)));
      if (*reply != kAckReply)
        return endWithError(link, linkTimeout, number + (reply->empty() ? ": нет ответа" : ": ответ " + toHex(*reply)));
    }
  }

  // The sensor runs its new program: one addressed poll, then discovery reconnects it.
  ser.setReadTimeout(linkTimeout);
  SensorSession& sensor = link.sensor();
  link.state().setFormFilled(false);
  link.setConnected(true);
  sensor.useDriver(SensorKind::Addressed);
  sensor.status();
  ser.close();
  link.setConnected(false);
  if (link.stopping()) return;
  const Discovered found = reconnectAfterRestore(link, port);
  if (found == Discovered::Connected || link.stopping()) return;
  link.console("Ошибка при прошивке!");
  link.infwin(Banner::Error);
  link.console(reconnectFailureLine(found, port));
  link.setFindButtonReady(true);
}

}  // namespace tavrin::firmware
