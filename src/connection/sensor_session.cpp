// SPDX-License-Identifier: GPL-3.0-or-later
#include "connection/sensor_session.h"

#include "connection/credentials.h"

namespace tavrin {

// Runs each driver operation as one cycle: said_ is emptied, the driver exchanges frames through
// send() and receive(), which record the line's condition in lastExchange_, and endedBy() turns
// both into the outcome's reason and drops the connection if the outcome calls for it. Settings
// reported by polls and writes update the link state and the filter that sets the stabilizer's
// threshold. Results reach the presenter from here, so a driver must be installed with useDriver()
// before a poll or task can do anything.
SensorSession::SensorSession(LinkContext& link, DriverFactory makeDriver)
    : link_(link), makeDriver_(std::move(makeDriver)) {}

// An empty factory leaves no driver; polls, tasks and calibration reads then return early without
// touching the port.
void SensorSession::useDriver(SensorKind kind) {
  link_.state().setKind(kind);
  driver_ = makeDriver_ ? makeDriver_(kind, *this) : nullptr;
}

PollResult SensorSession::status() {
  if (!driver_ || link_.state().kind() == SensorKind::NONE) return {};
  said_.clear();
  PollResult result = driver_->status();
  if (result.outcome == Outcome::Done && result.reading) {
    Reading& r = *result.reading;
    if (r.level) link_.state().setLevel(*r.level);
    // Comes before feed() so that a filter change reported in this reading already sets the
    // threshold the reading is counted against.
    if (r.settings) noteReported(*r.settings);
    r.settling = stabilizer_.feed(r.cnt, filter_);
    r.stable = stabilizer_.stable();
    link_.presenter().showReading(link_.state().kind(), r);
    link_.announceReading(r);
  }
  result.outcome = endedBy(std::move(result.outcome));
  return result;
}

PollResult SensorSession::statusOfStartingSensor() {
  // The flag only silences the lost-connection line in Nondata(); the port is still closed if the
  // poll ends the connection.
  startingUp_ = true;
  PollResult result = status();
  startingUp_ = false;
  return result;
}

TaskResult SensorSession::perform(const TaskRequest& request) {
  const Task task = request.task;
  if (task == Task::status) {
    // status() has already shown the reading and passed its outcome through endedBy(), so this
    // path returns without doing either again.
    PollResult poll = status();
    return {poll.outcome, std::move(poll.reading), {}};
  }
  if (!driver_) return {};
  said_.clear();
  WriteResult result = write(*driver_, request);
  if (result.kept) noteReported(*result.kept);
  // Applied after `kept`, so when a result carries both, the held settings are the ones that
  // remain recorded.
  if (result.held) noteReported(*result.held);
  result.outcome = endedBy(std::move(result.outcome));
  link_.presenter().showWrite(task, result);
  return {result.outcome, std::nullopt, result};
}

WriteResult SensorSession::write(SensorDriver& driver, const TaskRequest& request) {
  // A request without what its task sends is refused before anything goes out.
  switch (request.task) {
    case Task::Install: return request.settings ? driver.F2(*request.settings) : WriteResult{Outcome::BadInput};
    case Task::FullCurrent: return driver.FullCurrent();
    case Task::EmptyCurrent: return driver.EmptyCurrent();
    case Task::Fullforced: return request.point ? driver.Fullforced(*request.point) : WriteResult{Outcome::BadInput};
    case Task::Emptyforced: return request.point ? driver.Emptyforced(*request.point) : WriteResult{Outcome::BadInput};
    case Task::status: break;
  }
  return {};
}

void SensorSession::noteReported(const SensorSettings& settings) {
  link_.state().setReported(settings);
  // A filter code outside the table leaves the one known before.
  if (const auto filter = filterOf(settings)) filter_ = *filter;
}

PointsResult SensorSession::calibrationPoints() {
  if (!driver_) return {Outcome::NoReply, std::nullopt, std::nullopt};
  said_.clear();
  PointsResult points = driver_->calibrationPoints();
  points.outcome = endedBy(std::move(points.outcome));
  return points;
}

void SensorSession::release(const std::string& why) {
  link_.trouble("Связь с датчиком завершена: " + why);
  Nondata({});
}

// An outcome that already carries a reason keeps it. Refused and BadInput get only the spoken
// lines, Closing only the line's condition, and other failures get both.
Outcome SensorSession::endedBy(Outcome outcome) {
  if (outcome != Outcome::Done && outcome.why.empty()) {
    // A refusal is told by what was said of it; a line fault by the exchange that had it.
    if (outcome != Outcome::Closing) outcome.why.said = said_;
    if (outcome != Outcome::Refused && outcome != Outcome::BadInput) {
      outcome.why.line = lastExchange_.line;
      outcome.why.received = lastExchange_.received;
      outcome.why.expected = lastExchange_.expected;
    }
  }
  said_.clear();
  // Must follow the filling in of the reason, because Nondata() words its console line from it.
  if (endsConnection(outcome)) Nondata(outcome.why);
  return outcome;
}

void SensorSession::trouble(const std::string& line) {
  said_.push_back(line);
  link_.trouble(line);
}

bool SensorSession::send(ByteView frame) {
  link_.serveAtOnceJobs();
  if (link_.stopping()) return false;
  const bool sent = link_.port().write(frame);
  if (!sent) lastExchange_ = lineReason(LineFault::Gone);
  return sent;
}

std::optional<Bytes> SensorSession::receive(std::size_t n) {
  link_.serveAtOnceJobs();
  if (link_.stopping()) return std::nullopt;
  auto reply = link_.port().read(n);
  lastExchange_ = lineReason(faultOf(reply, n));
  // With n = 9 and 4 bytes arrived before the timeout, this records received 4, expected 9. A cut
  // reply exists by definition, so dereferencing it is sound.
  if (lastExchange_.line == LineFault::Cut) {
    lastExchange_.received = reply->size();
    lastExchange_.expected = n;
  }
  return reply;
}

// The order matters: a missing reply is ruled out before it is dereferenced, and a short one
// before the checksum at index n - 1 is read. A single-byte reply has no room for a checksum and
// is not checked.
LineFault SensorSession::faultOf(const std::optional<Bytes>& reply, std::size_t n) {
  if (!reply) return LineFault::Gone;
  if (reply->empty()) return LineFault::Silence;
  if (reply->size() < n) return LineFault::Cut;
  if (n > 1 && !crc8At(*reply, n - 1)) return LineFault::Damaged;
  return LineFault::None;
}

void SensorSession::discardInput() {
  if (link_.port().isOpen()) link_.port().readAll();
}

bool SensorSession::setBaudRate(int baud) { return link_.port().setBaudRate(baud); }

bool SensorSession::reopen() {
  if (link_.stopping()) return false;
  if (const auto whyNot = link_.port().reopen()) {
    // Goes through trouble() so that the text also lands in said_ and can become part of the
    // outcome's reason.
    trouble(*whyNot);
    return false;
  }
  return true;
}

bool SensorSession::pause(std::chrono::milliseconds duration) {
  if (pauseScale_ == 1.0) return link_.pause(duration);
  // The cast drops fractions: 50 ms at a scale of 0.25 gives 12 ms.
  return link_.pause(std::chrono::milliseconds(static_cast<long long>(static_cast<double>(duration.count()) * pauseScale_)));
}

std::string SensorSession::devicePassword() const { return tavrin::devicePassword(); }

void SensorSession::Nondata(const Reason& why) {
  // Why, for whoever reads the console or the log; the banner says only that it dropped.
  if (connected() && !startingUp_ && why.line != LineFault::None)
    link_.trouble("Связь с датчиком потеряна: " + lineFaultText(why));
  // The banner and the zeroed readout come before the link says it is down, so whoever sees
  // it down sees them.
  link_.presenter().showDropped();
  // The port is closed and the link marked down before PortFree is announced, so a new search
  // finds the port released.
  link_.port().close();
  link_.setConnected(false);
  link_.presenter().showLinkEvent(LinkEvent::PortFree);
}

}  // namespace tavrin
