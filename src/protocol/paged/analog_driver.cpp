// SPDX-License-Identifier: GPL-3.0-or-later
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

PollResult PagedAnalog::status() {
  int failed = 0;
  for (int attempt = 0; attempt < kPollAttempts; ++attempt) {
    PollResult result = pollOnce();
    if (result.outcome == Outcome::PortFailed) {
      // Nothing was written: nothing is said of settings until the line is back.
      if (!s.reopen()) return {Outcome::PortFailed, {}};
      if (!s.pause(kReopenPause)) return {Outcome::Closing, {}};
    }
    if (result.outcome != Outcome::Done) {
      ++failed;
      continue;
    }
    result.reading->recoveredLine = failed > 0;
    return result;
  }
  return {Outcome::NoReply, {}};
}

PollResult PagedAnalog::pollOnce() {
  const auto page2 = s.exchange(pageReadFrame(2), kPageFrameLength);
  if (!page2) return {Outcome::PortFailed, {}};
  s.console(toHex(*page2));
  // A page garbled on the line is not shown, as it is never written back either.
  if (!isIntactPage(*page2)) return {Outcome::NoReply, {}};

  Reading r;
  r.unit = "%";
  r.cnt = u24le(*page2, kAnalog.cnt);
  r.hasCnt = hasCnt(r.cnt);
  s.console("CNT = " + std::to_string(r.cnt));
  statusrun(*page2, r);

  const uint32_t full = u24le(*page2, kAnalog.full);
  const uint32_t empty = u24le(*page2, kAnalog.empty);
  // Without both calibration points there is no percentage; the readout stays as it was.
  if (full > 0 && empty > 0) {
    const double percent = std::clamp(percentOf(r.cnt, empty, full), 0.0, 100.0);
    const long long rounded = roundHalfEven(percent);
    r.percent = static_cast<double>(rounded);
    r.level = rounded;
  }
  return {Outcome::Done, r};
}

std::optional<SensorSettings> PagedAnalog::establishParameter(ByteView page2) {
  const auto settings = analogSettingsOf(page2);
  if (!settings) return std::nullopt;
  return *settings;
}

WriteResult PagedAnalog::F2(const SensorSettings& request) {
  const auto* wanted = request.as<AnalogSettings>();
  if (!wanted) return {Outcome::BadInput};
  if (!s.pause(kShortPause)) return {Outcome::Closing};
  const auto page2 = s.exchange(kPage2Read, kPageFrameLength);
  if (!page2) return {Outcome::PortFailed};
  auto page3 = analogF2Page3(*page2);
  if (!page3) {
    s.console("Страница 2 прочитана не полностью (" + std::to_string(page2->size()) + " байт)");
    return {Outcome::NoReply};
  }
  if (!writablePage2(*page2, "параметры не записаны")) return {Outcome::DamagedReply};
  Bytes& frame = *page3;

  // What the request leaves empty, or asks for beyond what the sensor takes, stays as page 2
  // holds it.
  const auto typeCode = wanted->output ? codeOf(kOutputTypes, *wanted->output) : std::nullopt;
  frame[kAnalog.outputType] = typeCode ? *typeCode : (*page2)[kAnalog.outputType];
  if (wanted->currentMin && wanted->currentMax && currentStepsFit(*wanted->currentMin, *wanted->currentMax)) {
    putU16le(frame, kAnalog.analogMin, *wanted->currentMin);
    putU16le(frame, kAnalog.analogMax, *wanted->currentMax);
  }
  if (wanted->frequencyMin && wanted->frequencyMax && frequencyRangeFits(*wanted->frequencyMin, *wanted->frequencyMax)) {
    putU16le(frame, kAnalog.freqMin, *wanted->frequencyMin);
    putU16le(frame, kAnalog.freqMax, *wanted->frequencyMax);
  }
  const auto filter = wanted->filter ? codeOf(kFilterCodes, *wanted->filter) : std::nullopt;
  frame[kAnalog.filter] = filter ? *filter : (*page2)[kAnalog.filter];

  const auto page1 = s.exchange(pageReadFrame(1), kPageFrameLength);
  if (!page1) return {Outcome::PortFailed};
  s.console(toHex(*page1));
  const auto answer = passwordExchange(s);
  if (!answer) return {Outcome::PortFailed};
  // A sensor that refused the password takes no page 3: nothing is written, nothing shown
  // as set (as for the digital variant's writes). A lost or garbled answer is the line's.
  if (const Outcome unlocked = passwordOutcome(s, *answer); unlocked != Outcome::Done) return {unlocked};

  const ByteView f(frame);
  const Outcome saved =
      AnalogSave(s, f.first(kPageStart), f.subspan(kPageStart, kAnalog.contentEnd - kPageStart), *page1);
  if (saved != Outcome::Done) return {saved};
  s.step(Step::Written);
  if (!s.pause(kSettlePause)) return {Outcome::Closing};
  s.step(Step::Settled);
  WriteResult done{Outcome::Done};
  done.held = establishParameter(frame);
  return done;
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
