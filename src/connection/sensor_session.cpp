#include "connection/sensor_session.h"

#include <charconv>

#include "connection/credentials.h"

namespace tavrin {

namespace {
constexpr const char* kLineGone = "порт пропал или линия оборвалась";

std::string numberText(double v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}
}  // namespace

SensorSession::SensorSession(LinkContext& link, DriverFactory makeDriver)
    : link_(link), makeDriver_(std::move(makeDriver)) {}

void SensorSession::useDriver(SensorKind kind) {
  link_.state().setKind(kind);
  driver_ = makeDriver_ ? makeDriver_(kind, *this) : nullptr;
}

Outcome SensorSession::status() {
  if (!driver_ || link_.state().kind() == SensorKind::NONE) return Outcome::Done;
  return endedBy(driver_->status());
}

Outcome SensorSession::perform(Task task) {
  if (task == Task::status) return status();
  if (!driver_) return Outcome::Done;
  switch (task) {
    case Task::Install: return endedBy(driver_->F2());
    case Task::FullCurrent: return endedBy(driver_->FullCurrent());
    case Task::EmptyCurrent: return endedBy(driver_->EmptyCurrent());
    case Task::Fullforced: return endedBy(driver_->Fullforced());
    case Task::Emptyforced: return endedBy(driver_->Emptyforced());
    case Task::status: break;
  }
  return Outcome::Done;
}

Outcome SensorSession::endedBy(Outcome outcome) {
  // The one place a poll or a task ends the connection.
  if (endsConnection(outcome)) Nondata();
  return outcome;
}

bool SensorSession::send(ByteView frame) {
  link_.serveAtOnceJobs();
  if (link_.stopping()) return false;
  const bool sent = link_.port().write(frame);
  if (!sent) lastTrouble_ = kLineGone;
  return sent;
}

std::optional<Bytes> SensorSession::receive(std::size_t n) {
  link_.serveAtOnceJobs();
  if (link_.stopping()) return std::nullopt;
  auto reply = link_.port().read(n);
  noteTrouble(reply, n);
  return reply;
}

void SensorSession::noteTrouble(const std::optional<Bytes>& reply, std::size_t n) {
  if (!reply)
    lastTrouble_ = kLineGone;
  else if (reply->empty())
    lastTrouble_ = "датчик не отвечает";
  else if (reply->size() < n)
    lastTrouble_ = "ответ датчика оборван (" + std::to_string(reply->size()) + " байт из " + std::to_string(n) + ")";
  else if (n > 1 && !crc8At(*reply, n - 1))
    lastTrouble_ = "ответы датчика повреждены (неверная контрольная сумма)";
  else
    lastTrouble_.clear();
}

void SensorSession::discardInput() {
  if (link_.port().isOpen()) link_.port().readAll();
}

bool SensorSession::setBaudRate(int baud) { return link_.port().setBaudRate(baud); }

bool SensorSession::reopen() {
  if (link_.stopping()) return false;
  SerialPort& ser = link_.port();
  ser.close();
  std::string error;
  if (!ser.open(&error)) {
    console("Не удалось открыть порт " + ser.portName() + ": " + error);
    return false;
  }
  return true;
}

std::string SensorSession::devicePassword() const { return tavrin::devicePassword(); }

void SensorSession::ProgressBar(double level) {
  const double percent = barPercent(link_.state().kind(), level, flag(Field::varFrequency), progressbar_Diapazon_);
  setForm(Field::valueP, numberText(percent));
}

void SensorSession::stabilization(uint32_t cnt) {
  if (auto banner = stabilizer_.feed(cnt, form(Field::varS))) infwin(*banner);
}

void SensorSession::Nondata() {
  // Why, for whoever reads the console or the log; the banner says only that it dropped.
  if (connected() && !lastTrouble_.empty()) console("Связь с датчиком потеряна: " + lastTrouble_);
  infwin(Banner::NoConnection);
  link_.port().close();
  link_.setConnected(false);
  link_.setFindButtonReady(true);
  ProgressBar(0);
  setForm(Field::LabelCNT, "0");
  setForm(Field::Labellevel, "0");
  setForm(Field::LabelTemp, "0");
}

}  // namespace tavrin
