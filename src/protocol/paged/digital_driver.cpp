// PagedDigital: a poll is a data read (level, temperature, address) and a page-2 read (CNT,
// configuration); F2 writes page 3 after the password and copies it into page 2.
#include <string>

#include "protocol/paged/paged_driver.h"
#include "protocol/settings_checks.h"
#include "protocol/text.h"

namespace tavrin::paged {


std::unique_ptr<SensorDriver> makeDigitalDriver(Session& s) { return std::make_unique<PagedDigital>(s); }

Outcome PagedDigital::status() {
  for (int attempt = 0; attempt < kPollAttempts; ++attempt) {
    const auto reply = s.exchange(dataReadFrame(), kDataRecordLength);
    if (!reply) return Outcome::PortFailed;
    const auto record = parseDataRecord(*reply);
    if (!record) continue;

    s.setMessageAdr(Bytes{record->address});
    const std::string temperature = std::to_string(record->temperature);
    s.setForm(Field::LabelTemp, temperature);
    s.console(" t = " + temperature + "гр");
    const std::string level = std::to_string(record->level);
    s.setLevel(record->level);
    s.setForm(Field::Labellevel, level);
    s.console("Текущий уровень = " + level + " N");

    const auto page2 = s.exchange(pageReadFrame(2), kPageFrameLength);
    if (!page2) return Outcome::PortFailed;
    if (!isIntactPage(*page2)) continue;
    statusrun(*page2);

    // Not limited to 0-100: a level outside the reading range shows as such.
    const double percent =
        percentOf(record->level, u16le(*page2, kDigital.minReading), u16le(*page2, kDigital.maxReading));
    s.ProgressBar(static_cast<double>(roundHalfEven(percent)));
    return Outcome::Done;
  }
  return Outcome::NoReply;
}

void PagedDigital::display(ByteView page2) {
  if (page2.size() < kDigital.cnt + 3) return;
  const uint32_t cnt = u24le(page2, kDigital.cnt);
  if (hasCnt(cnt)) s.setForm(Field::LabelCNT, std::to_string(cnt));
  s.console("CNT = " + std::to_string(cnt));
  s.stabilization(cnt);
}

void PagedDigital::establishParameter(ByteView page2) {
  if (page2.size() < kDigitalF2Needs) return;
  // The address shown is the one the last data record came from, not page 2's.
  const Bytes adr = s.messageAdr();
  if (adr.size() == 1) s.setForm(Field::valueIP, std::to_string(adr[0]));
  s.setForm(Field::varMaxD, std::to_string(u16le(page2, kDigital.maxReading)));
  s.setForm(Field::varMinD, std::to_string(u16le(page2, kDigital.minReading)));
  if (auto text = valueOf(kGenTypeCodes, page2[kDigital.genType]))
    s.setForm(Field::varAutoGenType, std::string(*text));
  s.setForm(Field::varAutoGenint, std::to_string(page2[kDigital.genInterval]));
  if (auto text = valueOf(kFilterCodes, page2[kDigital.filter])) s.setForm(Field::varS, std::string(*text));
  s.setForm(Field::valueF, std::to_string(u24le(page2, kDigital.full)));
  s.setForm(Field::valueE, std::to_string(u24le(page2, kDigital.empty)));
  const uint8_t baudCode = page2[kDigital.baudCode];
  if (auto rate = valueOf(kBaudCodes, baudCode)) {
    s.setForm(Field::VarComSpeed, std::to_string(*rate));
    s.setForm(Field::textComSpeed, std::to_string(*rate));
  } else {
    // No rate to show: the form keeps its speed and the label names the code.
    s.setForm(Field::textComSpeed, "?" + std::to_string(baudCode));
  }
}

Outcome PagedDigital::F2() {
  Bytes page2;
  if (const Outcome read = unlockAndReadPage2(page2); read != Outcome::Done) return read;
  auto page3 = digitalPage3(page2);
  if (!page3) {
    s.console("Страница 2 прочитана не полностью (" + std::to_string(page2.size()) + " байт)");
    return Outcome::NoReply;
  }
  if (!writablePage2(page2, "параметры не записаны")) return Outcome::DamagedReply;
  Bytes& frame = *page3;

  if (auto address = settingsAddress(s.form(Field::valueIP))) frame[kDigital.address] = *address;
  const std::string speedText = s.form(Field::VarComSpeed);
  const auto rate = digitsValue(speedText);
  const auto baudCode = rate && *rate <= kBaudRates.front() ? codeOf(kBaudCodes, static_cast<int>(*rate)) : std::nullopt;
  if (baudCode) frame[kDigital.baudCode] = *baudCode;
  s.setForm(Field::textComSpeed, speedText);
  if (auto code = codeOf(kGenTypeCodes, std::string_view(s.form(Field::varAutoGenType))))
    frame[kDigital.genType] = *code;
  frame[kDigital.genInterval] = generationInterval(s.form(Field::varAutoGenint));
  if (auto code = codeOf(kFilterCodes, std::string_view(s.form(Field::varS)))) frame[kDigital.filter] = *code;
  if (auto range = digitalReadingRange(s.form(Field::varMinD), s.form(Field::varMaxD))) {
    putU16le(frame, kDigital.minReading, static_cast<uint16_t>(range->min));
    putU16le(frame, kDigital.maxReading, static_cast<uint16_t>(range->max));
  }
  sealCrc8(frame);

  s.console(toHex(frame));
  const auto written = s.exchange(frame, kWriteAnswerLength);
  if (!written) return Outcome::PortFailed;
  s.console(toHex(*written));
  s.console(std::to_string(written->size()));
  const bool answered = written->size() == kWriteAnswerLength;
  if (answered) {
    // The sensor now listens at the new rate; so does the port, at once.
    if (baudCode && !s.setBaudRate(*rate)) return Outcome::PortFailed;
  } else {
    s.console("ALARM INSTALL PARAMETRS");
    establishParameter(page2);
  }
  if (!PageCopy(s)) return Outcome::PortFailed;
  return answered ? Outcome::Done : Outcome::Unconfirmed;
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
