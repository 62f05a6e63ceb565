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
// Around an address change: before the banner, and after it.
constexpr auto kAddressChangeSettle = 2s;
constexpr auto kAddressChangeShow = 1s;
// A refused address text stays on the banner this long.
constexpr auto kInvalidShow = 1s;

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
  bool showWait;                // banner "wait" before anything else
  std::optional<Field> forced;  // the form field whose value is sent, for forced commands
  const char* valueName;        // how the console names that value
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
    if (!s.pause(kShortReplyPause)) return {Outcome::Interrupted, {}};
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
  // A refill sets the output and the range; otherwise the form holds them.
  ReadingMode mode{s.flag(Field::varFrequency), readingRange_};
  if (const auto* refilled = r.settings ? r.settings->as<Settings>() : nullptr) {
    mode = readingModeOf(*refilled, {mode.frequency, s.flag(Field::varD) ? 1 : 0});
    readingRange_ = mode.readingRange;
  }

  fillReading(r, *rec, mode.frequency, mode.readingRange);
  s.console(" t = " + std::to_string(rec->temperature) + "гр");
  s.console("Текущий уровень = " + std::to_string(*r.level) + " N");
  s.console("CNT = " + std::to_string(rec->cnt));
  return r;
}

std::optional<SensorSettings> AddressedDriver::establishParameter(ByteView reply) {
  const auto rec = parseStatusRecord(reply);
  if (!rec) return std::nullopt;
  return settingsOf(*rec, bytes_to_int(s.messageAdr()));
}

// ---- settings write and address change ----------------------------------------------

WriteResult AddressedDriver::F2() {
  // Frequency output wins over data generation, for both reading ranges.
  const bool frequency = s.flag(Field::varFrequency);
  const bool generation = s.flag(Field::varG) && !frequency;
  if (frequency && s.flag(Field::varG)) s.step(Step::GenerationOff);
  const FlagSettings settings{s.flag(Field::varD), generation, frequency};
  const uint8_t flags = encodeFlags(settings);
  const std::string filter = s.form(Field::varS);
  const auto mode = encodeMode(s.flag(Field::varT), filter);
  if (!mode) {
    // The filter chooser offers only the four levels; anything else is not guessed at.
    s.trouble("Неизвестный уровень фильтрации: " + filter + ", параметры не отправлены");
    return {Outcome::BadInput};
  }

  // A taken address refuses the whole write before anything goes out: a banner that said
  // the settings were set would be wrong a few seconds later.
  if (const auto refused = refuseTakenAddress()) return {*refused};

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
  if (!s.pause(kWriteSettle)) return {Outcome::Interrupted};
  s.step(Step::Settled);

  const Outcome address = changeAddress();
  if (address != Outcome::Done) return {address};
  if (echoed) return {Outcome::Done};
  // An intact echo of other values is the sensor's refusal; a cut or garbled one tells
  // nothing of what it took.
  const bool intact = reply->size() > kEchoCrcByte && crc8At(*reply, kEchoCrcByte);
  return {intact ? Outcome::Refused : Outcome::Unconfirmed};
}

std::optional<Outcome> AddressedDriver::refuseTakenAddress() {
  const std::string current = std::to_string(bytes_to_int(s.messageAdr()));
  const std::string text = s.form(Field::valueIP);
  if (text == current) return std::nullopt;
  // An address that is no address is refused where it would be changed.
  const auto next = settingsAddress(text);
  if (!next) return std::nullopt;
  // On a shared line another sensor may have that address already; both would then answer
  // every request to it and neither could be reached again.
  const auto taken = s.exchange(queryFrame(*next, kVersion), kVersionReplyLength);
  if (!taken) return Outcome::PortFailed;
  if (taken->empty()) return std::nullopt;
  s.trouble("Адрес " + text + " уже занят другим датчиком на линии: параметры не отправлены, адрес не изменён");
  s.step(Step::AddressRefused, current);
  if (!s.pause(kInvalidShow)) return Outcome::Interrupted;
  s.step(Step::Settled);
  return Outcome::Refused;
}

Outcome AddressedDriver::changeAddress() {
  const std::string current = std::to_string(bytes_to_int(s.messageAdr()));
  const std::string text = s.form(Field::valueIP);
  if (text == current) return Outcome::Done;

  const auto next = settingsAddress(text);
  if (!next) {
    s.step(Step::AddressRefused, current);
    if (!s.pause(kInvalidShow)) return Outcome::Interrupted;
    s.step(Step::Settled);
    return Outcome::BadInput;
  }

  s.console(text + " <=Смена сетевого адреса ");
  const Bytes frame = writeFrame(address(), kAddressChange, Bytes{*next});
  s.console(toHex(frame));
  // No reply comes; the sensor answers at its new address from now on.
  s.discardInput();
  if (!s.send(frame)) return Outcome::PortFailed;
  s.setMessageAdr(Bytes{*next});
  if (!s.pause(kAddressChangeSettle)) return Outcome::Interrupted;
  s.step(Step::AddressChanged);
  if (!s.pause(kAddressChangeShow)) return Outcome::Interrupted;
  s.step(Step::Settled);
  return Outcome::Done;
}

// ---- calibration --------------------------------------------------------------------

WriteResult AddressedDriver::calibrate(const Calibration& c) {
  if (c.showWait) s.step(Step::CalibrationStarted);
  s.console(c.announce);

  Bytes args;
  std::optional<uint32_t> point;
  if (c.forced) {
    const std::string text = s.form(*c.forced);
    const auto value = wholeValue(text);
    if (!value) {
      s.trouble(std::string(c.valueName) + " не целое число: \"" + text + "\", команда не отправлена");
      return {Outcome::BadInput};
    }
    if (*value < 0) {
      s.trouble(std::string(c.valueName) + " меньше 0: " + text + ", команда не отправлена");
      return {Outcome::BadInput};
    }
    if (*value > 0xFFFFFFFFLL) {
      s.trouble(std::string(c.valueName) + " больше 4294967295: " + text + ", команда не отправлена");
      return {Outcome::BadInput};
    }
    point = static_cast<uint32_t>(*value);
    args = u32be(*point);
  }

  const Bytes frame = writeFrame(address(), c.command, args);
  if (c.forced) s.console(toHex(frame));
  s.discardInput();
  if (!s.send(frame)) return {Outcome::PortFailed};
  // The sensor stores the point while it settles; its reply is read only afterwards, so
  // nothing else goes out within the settle and a slow answer is already waiting.
  s.step(Step::Written);
  if (!s.pause(kWriteSettle)) return {Outcome::Interrupted};
  const auto reply = s.receive(c.replyLength);
  if (!reply) return {Outcome::PortFailed};
  if (c.logReply) s.console("ответ: " + toHex(*reply));
  // The reply's content and length are not interpreted; only silence leaves the point
  // unconfirmed, and then it is not shown as set.
  if (reply->empty()) {
    s.trouble("Калибровка не подтверждена датчиком: нет ответа");
    s.step(Step::WriteFailed);
    if (!s.pause(kInvalidShow)) return {Outcome::Interrupted};
    s.step(Step::Settled);
    return {Outcome::Unconfirmed};
  }
  s.step(Step::Settled);
  return {Outcome::Done, point};
}

WriteResult AddressedDriver::FullCurrent() {
  static const Calibration c{"Устанавливаю полный текущий", kFullFromCurrent, kFullFromCurrentReplyLength,
                             true, std::nullopt, "", false};
  return calibrate(c);
}

WriteResult AddressedDriver::EmptyCurrent() {
  static const Calibration c{"Устанавливаю пустой текущий", kEmptyFromCurrent, kEmptyFromCurrentReplyLength,
                             false, std::nullopt, "", false};
  return calibrate(c);
}

WriteResult AddressedDriver::Fullforced() {
  static const Calibration c{"Устанавливаю полный принудительно", kForcedFull, kForcedFullReplyLength,
                             false, Field::valueF, "Значение полного", true};
  return calibrate(c);
}

WriteResult AddressedDriver::Emptyforced() {
  static const Calibration c{"Устанавливаю пустой принудительно", kForcedEmpty, kForcedEmptyReplyLength,
                             false, Field::valueE, "Значение пустого", false};
  return calibrate(c);
}

}  // namespace tavrin::addressed
