// SPDX-License-Identifier: GPL-3.0-or-later
// PagedDigital: a poll is a data read (level, temperature, address) and a page-2 read (CNT,
// configuration); F2 writes page 3 after the password and copies it into page 2.
#include <algorithm>
#include <string>

#include "protocol/paged/paged_driver.h"
#include "protocol/settings_checks.h"
#include "protocol/text.h"

namespace tavrin::paged {


std::unique_ptr<SensorDriver> makeDigitalDriver(Session& s) { return std::make_unique<PagedDigital>(s); }

PollResult PagedDigital::status() {
  for (int attempt = 0; attempt < kPollAttempts; ++attempt) {
    const auto reply = s.exchange(dataReadFrame(), kDataRecordLength);
    if (!reply) return {Outcome::PortFailed, {}};
    const auto record = parseDataRecord(*reply);
    if (!record) continue;

    s.setMessageAdr(Bytes{record->address});
    Reading r;
    r.temperature = record->temperature;
    s.console(" t = " + std::to_string(record->temperature) + "гр");
    r.level = record->level;
    r.unit = "N";
    s.console("Текущий уровень = " + std::to_string(record->level) + " N");

    const auto page2 = s.exchange(pageReadFrame(2), kPageFrameLength);
    if (!page2) return {Outcome::PortFailed, {}};
    if (!isIntactPage(*page2)) continue;
    statusrun(*page2, r);

    r.cnt = u24le(*page2, kDigital.cnt);
    r.hasCnt = hasCnt(r.cnt);
    s.console("CNT = " + std::to_string(r.cnt));

    // Not limited to 0-100: a level outside the reading range shows as such.
    const double percent =
        percentOf(record->level, u16le(*page2, kDigital.minReading), u16le(*page2, kDigital.maxReading));
    r.percent = static_cast<double>(roundHalfEven(percent));
    return {Outcome::Done, r};
  }
  return {Outcome::NoReply, {}};
}

std::optional<SensorSettings> PagedDigital::establishParameter(ByteView page2) {
  // The address shown is the one the last data record came from, not page 2's.
  const Bytes adr = s.messageAdr();
  const auto settings = digitalSettingsOf(page2, adr.size() == 1 ? std::optional<uint8_t>(adr[0]) : std::nullopt);
  if (!settings) return std::nullopt;
  return *settings;
}

PointsResult PagedDigital::calibrationPoints() {
  PointsResult points = PagedDriver::calibrationPoints();
  if (points.outcome != Outcome::Done) return points;
  const auto page3 = s.exchange(pageReadFrame(3), kPageFrameLength);
  if (!page3) return {Outcome::PortFailed, std::nullopt, std::nullopt};
  if (!isIntactPage(*page3)) return {Outcome::DamagedReply, std::nullopt, std::nullopt};
  return {Outcome::Done, u24le(*page3, kDigital.full), u24le(*page3, kDigital.empty)};
}

WriteResult PagedDigital::F2(const SensorSettings& request) {
  const auto* wanted = request.as<DigitalSettings>();
  if (!wanted) return {Outcome::BadInput};
  Bytes page2;
  if (const Outcome read = unlockAndReadPage2(page2); read != Outcome::Done) return {read};
  auto page3 = digitalPage3(page2);
  if (!page3) {
    s.console("Страница 2 прочитана не полностью (" + std::to_string(page2.size()) + " байт)");
    return {Outcome::NoReply};
  }
  if (!writablePage2(page2, "параметры не записаны")) return {Outcome::DamagedReply};
  Bytes& frame = *page3;

  // What the request leaves empty, or asks for beyond what the sensor takes, stays as page 2
  // holds it.
  if (const auto address = wanted->address ? networkAddress(*wanted->address) : std::nullopt)
    frame[kDigital.address] = *address;
  const auto rate = wanted->baudRate;
  const auto baudCode = rate ? codeOf(kBaudCodes, *rate) : std::nullopt;
  if (baudCode) frame[kDigital.baudCode] = *baudCode;
  if (rate) s.step(Step::SpeedAsked, std::to_string(*rate));
  if (auto code = wanted->generation ? codeOf(kGenTypeCodes, *wanted->generation) : std::nullopt)
    frame[kDigital.genType] = *code;
  // The sensor counts its interval from 1.
  frame[kDigital.genInterval] = std::max<uint8_t>(wanted->generationInterval, 1);
  if (auto code = wanted->filter ? codeOf(kFilterCodes, *wanted->filter) : std::nullopt) frame[kDigital.filter] = *code;
  if (wanted->minReading && wanted->maxReading && digitalRangeFits(*wanted->minReading, *wanted->maxReading)) {
    putU16le(frame, kDigital.minReading, *wanted->minReading);
    putU16le(frame, kDigital.maxReading, *wanted->maxReading);
  }
  sealCrc8(frame);

  s.console(toHex(frame));
  const auto written = s.exchange(frame, kWriteAnswerLength);
  if (!written) return {Outcome::PortFailed};
  s.console(toHex(*written));
  s.console(std::to_string(written->size()));
  const bool answered = written->size() == kWriteAnswerLength;
  WriteResult result{answered ? Outcome::Done : Outcome::Unconfirmed};
  if (answered) {
    // The sensor now listens at the new rate; so does the port, at once.
    if (baudCode && !s.setBaudRate(*rate)) return {Outcome::PortFailed};
    result.held = digitalSettingsOf(frame, frame[kDigital.address]);
  } else {
    s.console("ALARM INSTALL PARAMETRS");
    // The form shows again what the sensor kept.
    result.kept = establishParameter(page2);
  }
  if (!PageCopy(s)) return {Outcome::PortFailed};
  return result;
}

Outcome PagedDigital::writeCalibration(Calibration, ByteView page2, std::size_t pos, uint32_t value) {
  auto page3 = digitalPage3(page2);
  if (!page3) return Outcome::Done;  // the caller has checked page 2's length
  putU24le(*page3, pos, value);
  sealCrc8(*page3);
  s.console(toHex(*page3));
  const auto answer = s.exchange(*page3, kLongWriteReadLimit);
  if (!answer) return Outcome::PortFailed;
  s.console(toHex(*answer));
  return Outcome::Done;
}

}  // namespace tavrin::paged
