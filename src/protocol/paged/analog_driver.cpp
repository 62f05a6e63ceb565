// PagedAnalog: a poll is one page-2 read (CNT, calibration points, configuration) shown as
// a percentage; every write ends in AnalogSave.
#include <algorithm>
#include <chrono>
#include <string>

#include "protocol/paged/paged_driver.h"
#include "protocol/settings_checks.h"
#include "protocol/text.h"

namespace tavrin::paged {

using namespace std::chrono_literals;

namespace {
// After a port error inside a poll, before the next attempt.
constexpr auto kReopenPause = 1000ms;
// At the end of F2, with banner 3 up, while the sensor takes its settings.
constexpr auto kSettlePause = 2000ms;

}  // namespace

std::unique_ptr<SensorDriver> makeAnalogDriver(Session& s) { return std::make_unique<PagedAnalog>(s); }

Outcome PagedAnalog::status() {
  int failed = 0;
  for (int attempt = 0; attempt < kPollAttempts; ++attempt) {
    const Outcome result = pollOnce();
    if (result == Outcome::PortFailed) {
      // Nothing was written: the banner says nothing of settings until the line is back.
      if (!s.reopen()) return Outcome::PortFailed;
      if (!s.pause(kReopenPause)) return Outcome::Interrupted;
    }
    if (result != Outcome::Done) {
      ++failed;
      continue;
    }
    if (failed > 0) s.infwin(Banner::Stabilized);
    return Outcome::Done;
  }
  return Outcome::NoReply;
}

Outcome PagedAnalog::pollOnce() {
  const auto page2 = s.exchange(pageReadFrame(2), kPageFrameLength);
  if (!page2) return Outcome::PortFailed;
  s.console(toHex(*page2));
  // A page garbled on the line is not shown, as it is never written back either.
  if (!isIntactPage(*page2)) return Outcome::NoReply;

  const uint32_t cnt = u24le(*page2, kAnalog.cnt);
  if (hasCnt(cnt)) s.setForm(Field::LabelCNT, std::to_string(cnt));
  s.console("CNT = " + std::to_string(cnt));
  s.stabilization(cnt);
  statusrun(*page2);

  const uint32_t full = u24le(*page2, kAnalog.full);
  const uint32_t empty = u24le(*page2, kAnalog.empty);
  // Without both calibration points there is no percentage; the readout stays as it was.
  if (full > 0 && empty > 0) {
    const double percent = std::clamp(percentOf(cnt, empty, full), 0.0, 100.0);
    const long long rounded = roundHalfEven(percent);
    s.ProgressBar(static_cast<double>(rounded));
    s.setForm(Field::Labellevel, std::to_string(rounded) + "%");
    s.setLevel(rounded);
  }
  return Outcome::Done;
}

void PagedAnalog::establishParameter(ByteView page2) {
  if (page2.size() < kAnalogF2Needs) return;
  if (auto text = valueOf(kFilterCodes, page2[kAnalog.filter])) s.setForm(Field::varS, std::string(*text));
  s.setForm(Field::valueF, std::to_string(u24le(page2, kAnalog.full)));
  s.setForm(Field::valueE, std::to_string(u24le(page2, kAnalog.empty)));

  const std::string hzMax = std::to_string(u16le(page2, kAnalog.freqMax));
  const std::string hzMin = std::to_string(u16le(page2, kAnalog.freqMin));
  const std::string maMax = stepsToMaText(u16le(page2, kAnalog.analogMax));
  const std::string maMin = stepsToMaText(u16le(page2, kAnalog.analogMin));
  s.setForm(Field::varMaxI, hzMax);
  s.setForm(Field::varMinI, hzMin);
  s.setForm(Field::varMaxA, maMax);
  s.setForm(Field::varMinA, maMin);

  const auto type = valueOf(kOutputTypes, page2[kAnalog.outputType]);
  if (!type) return;
  s.setForm(Field::varTypeA, std::string(type->text));
  if (type->text == kOutputFrequency) {
    s.setForm(Field::varMaxD, hzMax);
    s.setForm(Field::varMinD, hzMin);
    s.setFlag(Field::varRez, type->rez == 1);
    s.setForm(Field::textMaxD, std::string(kFrequencyRangeCaptions.max));
    s.setForm(Field::textMinD, std::string(kFrequencyRangeCaptions.min));
  } else {
    s.setForm(Field::varMaxD, maMax);
    s.setForm(Field::varMinD, maMin);
    s.setForm(Field::textMaxD, std::string(kCurrentRangeCaptions.max));
    s.setForm(Field::textMinD, std::string(kCurrentRangeCaptions.min));
  }
}

Outcome PagedAnalog::F2() {
  if (!s.pause(kShortPause)) return Outcome::Interrupted;
  const auto page2 = s.exchange(kPage2Read, kPageFrameLength);
  if (!page2) return Outcome::PortFailed;
  auto page3 = analogF2Page3(*page2);
  if (!page3) {
    s.console("Страница 2 прочитана не полностью (" + std::to_string(page2->size()) + " байт)");
    return Outcome::NoReply;
  }
  if (!writablePage2(*page2, "параметры не записаны")) return Outcome::DamagedReply;
  Bytes& frame = *page3;

  const std::string typeText = s.form(Field::varTypeA);
  const auto typeCode = outputTypeCode(typeText, s.flag(Field::varRez));
  frame[kAnalog.outputType] = typeCode ? *typeCode : (*page2)[kAnalog.outputType];
  // Limits that pass replace the pair of their output type; the other pair stays page 2's.
  const std::string minText = s.form(Field::varMinD);
  const std::string maxText = s.form(Field::varMaxD);
  if (typeText == kOutputAnalog) {
    if (auto r = analogOutputRange(minText, maxText, false)) {
      putU16le(frame, kAnalog.analogMin, maToSteps(r->min));
      putU16le(frame, kAnalog.analogMax, maToSteps(r->max));
    }
  } else if (typeText == kOutputFrequency) {
    if (auto r = analogOutputRange(minText, maxText, true)) {
      putU16le(frame, kAnalog.freqMin, static_cast<uint16_t>(r->min));
      putU16le(frame, kAnalog.freqMax, static_cast<uint16_t>(r->max));
    }
  }
  const auto filter = codeOf(kFilterCodes, std::string_view(s.form(Field::varS)));
  frame[kAnalog.filter] = filter ? *filter : (*page2)[kAnalog.filter];

  const auto page1 = s.exchange(pageReadFrame(1), kPageFrameLength);
  if (!page1) return Outcome::PortFailed;
  s.console(toHex(*page1));
  const auto answer = passwordExchange(s);
  if (!answer) return Outcome::PortFailed;
  // A sensor that refused the password takes no page 3: nothing is written, nothing shown
  // as set (as for the digital variant's writes).
  if (!isPasswordOk(*answer)) return Outcome::Refused;

  const ByteView f(frame);
  const Outcome saved =
      AnalogSave(s, f.first(kPageStart), f.subspan(kPageStart, kAnalog.contentEnd - kPageStart), *page1);
  if (saved != Outcome::Done) return saved;
  s.infwin(Banner::ParametersSet);
  if (!s.pause(kSettlePause)) return Outcome::Interrupted;
  s.infwin(Banner::Stabilized);
  return Outcome::Done;
}

Outcome PagedAnalog::writeCalibration(Calibration c, ByteView page2, std::size_t pos, uint32_t value) {
  const auto page1 = s.exchange(pageReadFrame(1), kPageFrameLength);
  if (!page1) return Outcome::PortFailed;
  s.console(toHex(*page1));
  if (c == Calibration::FullCurrent && !passwordExchange(s)) return Outcome::PortFailed;

  auto page3 = analogPage3(page2);
  if (!page3) return Outcome::Done;  // the caller has checked page 2's length
  putU24le(*page3, pos, value);
  const ByteView f(*page3);
  return AnalogSave(s, f.first(kPageStart), f.subspan(kPageStart, kAnalog.contentEnd - kPageStart), *page1);
}

}  // namespace tavrin::paged
