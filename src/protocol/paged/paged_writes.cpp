// SPDX-License-Identifier: GPL-3.0-or-later
// The page writes both paged kinds share: password exchange, PageCopy, AnalogSave and the
// calibration writes up to the kind's own page 3.
#include <algorithm>
#include <chrono>
#include <string>

#include "protocol/paged/paged_driver.h"
#include "protocol/secret.h"
#include "protocol/settings_checks.h"
#include "protocol/text.h"

namespace tavrin::paged {

using namespace std::chrono_literals;

namespace {
// At the end of AnalogSave, while the sensor stores its pages.
constexpr auto kSavePause = 2000ms;

std::string shortPageLine(int page, std::size_t got, const char* consequence) {
  return "Страница " + std::to_string(page) + " прочитана не полностью (" + std::to_string(got) +
         " байт из " + std::to_string(kPageFrameLength) + "): " + consequence;
}

// Why a page reply cannot be written back: too short, or garbled on the line.
std::string unusablePageLine(int page, ByteView reply, const char* consequence) {
  if (reply.size() < kPageFrameLength) return shortPageLine(page, reply.size(), consequence);
  return "Страница " + std::to_string(page) + " пришла с неверной контрольной суммой: " + consequence;
}
}  // namespace

std::optional<Bytes> passwordExchange(Session& s) {
  std::string password = s.devicePassword();
  auto answer = s.exchange(ByteView(reinterpret_cast<const uint8_t*>(password.data()), password.size()), kPasswordAnswerLength);
  // No copy of it stays behind in memory once sent.
  forgetSecret(password);
  // The answer only: the password itself never reaches the console.
  if (answer) s.console(toHex(*answer));
  return answer;
}

Outcome passwordOutcome(Session& s, ByteView answer) {
  switch (passwordAnswer(answer)) {
    case PasswordAnswer::Accepted: return Outcome::Done;
    // A refused password ends the operation quietly: only the console shows the answer.
    case PasswordAnswer::Refused: return Outcome::Refused;
    // The line, not the sensor: no answer, or one cut or garbled on the way.
    case PasswordAnswer::Silent:
      s.trouble("Нет ответа на пароль: ничего не записано");
      return Outcome::NoReply;
    case PasswordAnswer::Damaged:
      s.trouble("Ответ на пароль повреждён: ничего не записано");
      return Outcome::DamagedReply;
  }
  return Outcome::DamagedReply;
}

bool PageCopy(Session& s) {
  auto page3 = s.exchange(pageReadFrame(3), kPageFrameLength);
  if (!page3) return false;
  s.console(toHex(*page3));
  const auto frame = pageCopyFrame(*page3);
  if (!frame) {
    // An incomplete page is never written.
    s.trouble(shortPageLine(3, page3->size(), "страница 2 не записана"));
    return true;
  }
  auto answer = s.exchange(*frame, kWriteAnswerLength);
  if (!answer) return false;
  s.console(toHex(*answer));
  return true;
}

Outcome AnalogSave(Session& s, ByteView header, ByteView content, ByteView page1Reply) {
  const auto writeBack = writeBackFrame(page1Reply);
  if (!writeBack) {
    s.trouble(unusablePageLine(1, page1Reply, "страница 3 не записана"));
    s.step(Step::WriteFailed);
    return Outcome::DamagedReply;
  }
  const Bytes page3 = analogSaveFrame(header, content);
  s.console(toHex(page3));
  auto answer = s.exchange(page3, kLongWriteReadLimit);
  if (!answer) return Outcome::PortFailed;
  s.console(toHex(*answer));
  // The sequence goes on either way (page 1 written back keeps the pages matched), but a
  // write the sensor did not answer in full is never shown as done.
  const Bytes page3Answer = *answer;
  const bool answered = isWriteAnswerComplete(page3Answer);

  if (!s.pause(kShortPause)) return Outcome::Closing;
  for (int i = 0; i < 2; ++i) {
    const auto password = passwordExchange(s);
    if (!password) return Outcome::PortFailed;
    // A locked sensor would take no page 1: nothing more is sent, and nothing shown as done.
    // Page 3 has gone out already: an answer lost or garbled on the line leaves it unknown
    // whether the sensor took it, which a refusal does not.
    switch (passwordAnswer(*password)) {
      case PasswordAnswer::Accepted: break;
      case PasswordAnswer::Refused:
        s.trouble("Пароль не принят датчиком: страница 1 не записана");
        s.step(Step::WriteFailed);
        return Outcome::Refused;
      case PasswordAnswer::Silent:
        s.trouble("Нет ответа на пароль: страница 1 не записана");
        s.step(Step::WriteFailed);
        return Outcome::Unconfirmed;
      case PasswordAnswer::Damaged:
        s.trouble("Ответ на пароль повреждён: страница 1 не записана");
        s.step(Step::WriteFailed);
        return Outcome::Unconfirmed;
    }
  }
  answer = s.exchange(*writeBack, kWriteAnswerLength);
  if (!answer) return Outcome::PortFailed;
  s.console(toHex(*answer));
  answer = s.exchange(finalFrame(), kFinalAnswerLength);
  if (!answer) return Outcome::PortFailed;
  s.console(toHex(*answer));
  if (!s.pause(kSavePause)) return Outcome::Closing;
  if (!answered) {
    s.trouble("Запись страницы 3 не подтверждена датчиком: ответ " +
              toHex(ByteView(page3Answer).first(std::min(page3Answer.size(), kWriteAnswerLength))));
    s.step(Step::WriteFailed);
    return Outcome::Unconfirmed;
  }
  return Outcome::Done;
}

bool PagedDriver::writablePage2(ByteView page2, const char* consequence) {
  if (isIntactPage(page2)) return true;
  // Its bytes would go into page 3 as they came.
  s.trouble(unusablePageLine(2, page2, consequence));
  s.step(Step::WriteFailed);
  return false;
}

Outcome PagedDriver::unlockAndReadPage2(Bytes& page2) {
  const auto answer = passwordExchange(s);
  if (!answer) return Outcome::PortFailed;
  if (const Outcome unlocked = passwordOutcome(s, *answer); unlocked != Outcome::Done) return unlocked;
  if (!s.pause(kShortPause)) return Outcome::Closing;
  auto reply = s.exchange(kPage2Read, kPageFrameLength);
  if (!reply) return Outcome::PortFailed;
  page2 = std::move(*reply);
  return Outcome::Done;
}

namespace {
// A typed calibration value as the unsigned 24-bit number the page holds; the console says
// why when there is none.
std::optional<uint32_t> pagePoint(Session& s, long long value) {
  std::string why;
  switch (pointFit(value, kU24Max)) {
    case PointFit::Fits: return static_cast<uint32_t>(value);
    case PointFit::BelowZero: why = "меньше 0"; break;
    case PointFit::AboveMax: why = "больше " + std::to_string(kU24Max); break;
  }
  s.trouble("Значение \"" + std::to_string(value) + "\" " + why + ": калибровка не записана");
  return std::nullopt;
}
}  // namespace

WriteResult PagedDriver::calibrate(Calibration c, std::optional<long long> point) {
  static constexpr const char* kLines[] = {"Устанавливаю полный текущий", "Устанавливаю пустой текущий",
                                           "Устанавливаю полный принудительно",
                                           "Устанавливаю пустой принудительно"};
  const bool full = c == Calibration::FullCurrent || c == Calibration::Fullforced;
  const bool forced = c == Calibration::Fullforced || c == Calibration::Emptyforced;

  if (c == Calibration::FullCurrent) s.step(Step::CalibrationStarted);
  std::optional<uint32_t> typed;
  if (forced) {
    typed = pagePoint(s, point.value_or(-1));
    if (!typed) return {Outcome::BadInput};
  }

  Bytes page2;
  if (const Outcome read = unlockAndReadPage2(page2); read != Outcome::Done) return {read};
  if (!writablePage2(page2, "калибровка не записана")) return {Outcome::DamagedReply};

  s.console(kLines[static_cast<int>(c)]);
  const uint32_t value = forced ? *typed : u24le(page2, cntPosition());
  const Outcome written = writeCalibration(c, page2, full ? kFullValue : kEmptyValue, value);
  return {written, written == Outcome::Done ? std::optional<uint32_t>(value) : std::nullopt};
}

}  // namespace tavrin::paged
