// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/addressed/addressed_driver.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "protocol/addressed/frames.h"
#include "protocol/addressed/records.h"
#include "protocol/addressed/settings.h"
#include "protocol/addressed/status_reading.h"
#include "protocol/settings_checks.h"
#include "protocol/text.h"

namespace tavrin::addressed {

using namespace std::chrono_literals;

namespace {

// A short status reply costs this pause before the poll goes on.
constexpr auto kShortReplyPause = 1s;
// A wrong status header is answered by at most this many re-sends.
constexpr int kHeaderResends = 2;
// After a write the sensor settles before it is polled again.
constexpr auto kWriteSettle = 4s;
// An address change: the sensor takes its new address, then the line stays quiet a while
// before the next poll.
constexpr auto kAddressChangeSettle = 2s;
constexpr auto kQuietAfterAddressChange = 1s;
// After a refused address or an unconfirmed calibration the line stays quiet this long, so
// the refusal is not overtaken at once by the next poll.
constexpr auto kQuietAfterRefusal = 1s;

// Bytes [pos, pos+n) of a reply, as many of them as it has.
ByteView slice(ByteView b, std::size_t pos, std::size_t n) {
  if (pos >= b.size()) return {};
  return b.subspan(pos, std::min(n, b.size() - pos));
}

bool headerMatches(ByteView reply, ByteView expected) {
  return reply.size() >= expected.size() && std::equal(expected.begin(), expected.end(), reply.begin());
}

}  // namespace

// One calibration command: what it announces, sends and reads.
struct AddressedDriver::Calibration {
  const char* announce;
  uint8_t command;
  std::size_t replyLength;
  bool showWait;          // banner "wait" before anything else
  const char* valueName;  // how the console names a forced command's point
  bool logReply;
};

uint8_t AddressedDriver::address() const {
  const Bytes adr = s.messageAdr();
  return adr.empty() ? 0 : adr.front();
}

// ---- status poll --------------------------------------------------------------------

PollResult AddressedDriver::status() {
  const uint8_t adr = address();
  const Bytes request = queryFrame(adr, kStatus);
  auto reply = s.exchange(request, kStatusReplyLength);
  if (!reply) return {Outcome::PortFailed, {}};
  if (reply->size() < kStatusReplyLength) {
    s.console("Len answer = " + std::to_string(reply->size()));
    if (!s.pause(kShortReplyPause)) return {Outcome::Closing, {}};
    if (reply->empty()) return {Outcome::NoReply, {}};
  }
  s.console("status answer = " + toHex(*reply));
  // The poll made while connecting only proves that the sensor answers.
  if (!s.connected()) return {Outcome::Done, {}};

  const Bytes expected{kReplyLead, adr, kStatus};
  for (int attempt = 0; attempt < kHeaderResends && !headerMatches(*reply, expected); ++attempt) {
    s.console("status try " + std::to_string(attempt) + " = " + toHex(slice(*reply, 0, expected.size())) +
              " " + toHex(expected));
    reply = s.exchange(request, kStatusReplyLength);
    if (!reply) return {Outcome::PortFailed, {}};
    s.console("status answer = " + toHex(*reply));
  }

  // Without a known firmware the CRC position is unknown: that counts as a lost reply.
  const auto fw = s.firmware();
  if (!fw) return {Outcome::NoReply, {}};
  const std::size_t crcPos = statusCrcPosition(*fw);
  const auto crc = GET_CRC8(*reply, crcPos);
  // Too short to hold what its CRC covers.
  if (!crc) return {Outcome::NoReply, {}};
  if (!crc8At(*reply, crcPos)) {
    s.console("consum=" + toHex(slice(*reply, crcPos, 1)));
    s.console("CRC8=" + toHex(*crc));
    s.console(crcPos == kShortRecordCrcByte ? "Не корректна контрольная сумма!Status"
                                            : "Не корректна контрольная сумма!Status №2");
    return {Outcome::DamagedReply, {}};
  }
  return {Outcome::Done, readingOf(*reply)};
}

Reading AddressedDriver::readingOf(ByteView reply) {
  Reading r;
  statusrun(reply, r);
  const auto rec = parseStatusRecord(reply);
  if (!rec) return r;
  if (r.settings)
    if (const auto* refilled = r.settings->as<Settings>()) remember(*refilled);
  // The output and range the sensor last reported, as the bus scan reads them.
  const ReadingMode mode = reported_ ? readingModeOf(*reported_, {}) : ReadingMode{};
  fillReading(r, *rec, mode.frequency, mode.readingRange);
  s.console(" t = " + std::to_string(rec->temperature) + "гр");
  s.console("Текущий уровень = " + std::to_string(*r.level) + " N");
  s.console("CNT = " + std::to_string(rec->cnt));
  return r;
}

void AddressedDriver::remember(const Settings& reported) {
  if (!reported_) reported_ = Settings{};
  reported_->address = reported.address;
  reported_->full = reported.full;
  reported_->empty = reported.empty;
  if (reported.flags) reported_->flags = reported.flags;
  if (reported.thermal) reported_->thermal = reported.thermal;
  if (reported.filter) reported_->filter = reported.filter;
}

std::optional<SensorSettings> AddressedDriver::establishParameter(ByteView reply) {
  const auto rec = parseStatusRecord(reply);
  if (!rec) return std::nullopt;
  return settingsOf(*rec, bytes_to_int(s.messageAdr()));
}

// ---- settings write and address change ----------------------------------------------

WriteResult AddressedDriver::F2(const SensorSettings& request) {
  const auto* wanted = request.as<Settings>();
  if (!wanted) return {Outcome::BadInput};
  const FlagSettings asked = wanted->flags.value_or(FlagSettings{});
  // Frequency output wins over data generation, for both reading ranges.
  const bool frequency = asked.varFrequency;
  const bool generation = asked.varG && !frequency;
  if (frequency && asked.varG) s.step(Step::GenerationOff);
  const FlagSettings settings{asked.varD, generation, frequency};
  const uint8_t flags = encodeFlags(settings);
  const auto mode = wanted->filter ? encodeMode(wanted->thermal.value_or(false), *wanted->filter) : std::nullopt;
  if (!mode) {
    // Only the four filter levels can be sent.
    s.trouble("Неизвестный уровень фильтрации: " + std::string(wanted->filter.value_or("")) +
              ", параметры не отправлены");
    return {Outcome::BadInput};
  }

  // A taken address refuses the whole write before anything goes out: a banner that said
  // the settings were set would be wrong a few seconds later.
  if (const auto refused = refuseTakenAddress(wanted->address)) return {*refused};

  const Bytes frame = writeFrame(address(), kSettingsWrite, Bytes{flags, *mode});
  s.console(toHex(frame));
  const auto reply = s.exchange(frame, kSettingsEchoLength);
  if (!reply) return {Outcome::PortFailed};
  if (reply->size() < kSettingsEchoMinimum) return {Outcome::NoReply};
  s.console(toHex(slice(*reply, kEchoFlagsByte, kSettingsEchoLength - kEchoFlagsByte)));
  const bool echoed = reply->size() > kEchoCrcByte && (*reply)[kEchoFlagsByte] == flags &&
                      (*reply)[kEchoModeByte] == *mode && crc8At(*reply, kEchoCrcByte);
  if (echoed)
    s.console("Ответ на установку параметра пришел верный");
  else
    s.trouble("НЕ верный Ответ! на установку параметра");
  // A sensor that did not echo what was sent has not taken it: the step says so.
  s.step(echoed ? Step::Written : Step::WriteRefused);
  if (!s.pause(kWriteSettle)) return {Outcome::Closing};
  s.step(Step::Settled);

  const Outcome address = changeAddress(wanted->address);
  if (address != Outcome::Done) return {address};
  if (echoed) return tookSettings(settings, *wanted);
  // An intact echo of other values is the sensor's refusal; a cut or garbled one tells
  // nothing of what it took.
  const bool intact = reply->size() > kEchoCrcByte && crc8At(*reply, kEchoCrcByte);
  return {intact ? Outcome::Refused : Outcome::Unconfirmed};
}

WriteResult AddressedDriver::tookSettings(const FlagSettings& flags, const Settings& wanted) {
  WriteResult done{Outcome::Done};
  // The calibration points are known only once the sensor has reported them.
  const bool known = reported_.has_value();
  Settings took = reported_.value_or(Settings{});
  took.address = bytes_to_int(s.messageAdr());
  took.flags = flags;
  took.thermal = wanted.thermal.value_or(false);
  took.filter = wanted.filter;
  remember(took);
  if (known) done.held = took;
  return done;
}

std::optional<Outcome> AddressedDriver::refuseTakenAddress(uint64_t wanted) {
  const uint64_t current = bytes_to_int(s.messageAdr());
  if (wanted == current) return std::nullopt;
  // An address that is no address is refused where it would be changed.
  const auto next = networkAddress(wanted);
  if (!next) return std::nullopt;
  // On a shared line another sensor may have that address already; both would then answer
  // every request to it and neither could be reached again.
  const auto taken = s.exchange(queryFrame(*next, kVersion), kVersionReplyLength);
  if (!taken) return Outcome::PortFailed;
  if (taken->empty()) return std::nullopt;
  s.trouble("Адрес " + std::to_string(wanted) +
            " уже занят другим датчиком на линии: параметры не отправлены, адрес не изменён");
  s.step(Step::AddressRefused, std::to_string(current));
  if (!s.pause(kQuietAfterRefusal)) return Outcome::Closing;
  s.step(Step::Settled);
  return Outcome::Refused;
}

Outcome AddressedDriver::changeAddress(uint64_t wanted) {
  const uint64_t current = bytes_to_int(s.messageAdr());
  if (wanted == current) return Outcome::Done;

  const auto next = networkAddress(wanted);
  if (!next) {
    s.step(Step::AddressRefused, std::to_string(current));
    if (!s.pause(kQuietAfterRefusal)) return Outcome::Closing;
    s.step(Step::Settled);
    return Outcome::BadInput;
  }

  s.console(std::to_string(wanted) + " <=Смена сетевого адреса ");
  const Bytes frame = writeFrame(address(), kAddressChange, Bytes{*next});
  s.console(toHex(frame));
  // No reply comes; the sensor answers at its new address from now on.
  s.discardInput();
  if (!s.send(frame)) return Outcome::PortFailed;
  s.setMessageAdr(Bytes{*next});
  if (!s.pause(kAddressChangeSettle)) return Outcome::Closing;
  s.step(Step::AddressChanged);
  if (!s.pause(kQuietAfterAddressChange)) return Outcome::Closing;
  s.step(Step::Settled);
  return Outcome::Done;
}

// ---- calibration --------------------------------------------------------------------

WriteResult AddressedDriver::calibrate(const Calibration& c, std::optional<long long> value) {
  if (c.showWait) s.step(Step::CalibrationStarted);
  s.console(c.announce);

  Bytes args;
  std::optional<uint32_t> point;
  if (value) {
    const std::string text = std::to_string(*value);
    switch (pointFit(*value, 0xFFFFFFFFULL)) {
      case PointFit::BelowZero:
        s.trouble(std::string(c.valueName) + " меньше 0: " + text + ", команда не отправлена");
        return {Outcome::BadInput};
      case PointFit::AboveMax:
        s.trouble(std::string(c.valueName) + " больше 4294967295: " + text + ", команда не отправлена");
        return {Outcome::BadInput};
      case PointFit::Fits: break;
    }
    point = static_cast<uint32_t>(*value);
    args = u32be(*point);
  }

  const Bytes frame = writeFrame(address(), c.command, args);
  if (value) s.console(toHex(frame));
  s.discardInput();
  if (!s.send(frame)) return {Outcome::PortFailed};
  // The sensor stores the point while it settles; its reply is read only afterwards, so
  // nothing else goes out within the settle and a slow answer is already waiting.
  s.step(Step::Written);
  if (!s.pause(kWriteSettle)) return {Outcome::Closing};
  const auto reply = s.receive(c.replyLength);
  if (!reply) return {Outcome::PortFailed};
  if (c.logReply) s.console("ответ: " + toHex(*reply));
  // The reply's content and length are not interpreted; only silence leaves the point
  // unconfirmed, and then it is not shown as set.
  if (reply->empty()) {
    s.trouble("Калибровка не подтверждена датчиком: нет ответа");
    s.step(Step::WriteFailed);
    if (!s.pause(kQuietAfterRefusal)) return {Outcome::Closing};
    s.step(Step::Settled);
    return {Outcome::Unconfirmed};
  }
  s.step(Step::Settled);
  return {Outcome::Done, point};
}

WriteResult AddressedDriver::FullCurrent() {
  static const Calibration c{"Устанавливаю полный текущий", kFullFromCurrent, kFullFromCurrentReplyLength,
                             true, "", false};
  return calibrate(c);
}

WriteResult AddressedDriver::EmptyCurrent() {
  static const Calibration c{"Устанавливаю пустой текущий", kEmptyFromCurrent, kEmptyFromCurrentReplyLength,
                             false, "", false};
  return calibrate(c);
}

WriteResult AddressedDriver::Fullforced(long long point) {
  static const Calibration c{"Устанавливаю полный принудительно", kForcedFull, kForcedFullReplyLength,
                             false, "Значение полного", true};
  return calibrate(c, point);
}

WriteResult AddressedDriver::Emptyforced(long long point) {
  static const Calibration c{"Устанавливаю пустой принудительно", kForcedEmpty, kForcedEmptyReplyLength,
                             false, "Значение пустого", false};
  return calibrate(c, point);
}

}  // namespace tavrin::addressed
