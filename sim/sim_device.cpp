// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/sim_device.h"

#include <algorithm>

#include "sim/in_process_line.h"
#include "sim/pty_line.h"

namespace tavrin::sim {

namespace {
// A request is complete once the line has been quiet this long.
constexpr auto kFrameGap = std::chrono::milliseconds(4);
// How long a wait for a request lasts before the stop flag is looked at again.
constexpr auto kIdleSlice = std::chrono::milliseconds(20);
constexpr uint8_t kNack = 0x1F;
}  // namespace

std::chrono::microseconds wireTime(std::size_t n, int baud) {
  if (baud <= 0) return std::chrono::microseconds(0);
  return std::chrono::microseconds(static_cast<long long>(n) * 10 * 1'000'000 / baud);
}

SimDevice::SimDevice() = default;

SimDevice::~SimDevice() { stop(); }

bool SimDevice::start() {
#if defined(__unix__)
  return startOn(PtyLine::open());
#else
  return startInProcess();
#endif
}

bool SimDevice::startInProcess() { return startOn(std::make_unique<InProcessLine>()); }

bool SimDevice::startOn(std::unique_ptr<DeviceLine> line) {
  if (!line) return false;
  line_ = std::move(line);
  portName_ = line_->portName();
  stop_ = false;
  thread_ = std::thread([this] { serve(); });
  return true;
}

void SimDevice::stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (line_) line_->hangUp();
}

void SimDevice::hangUp() {
  stop_ = true;
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
  if (line_) line_->hangUp();
}

int SimDevice::lineBaud() const { return line_ ? line_->baud() : 0; }

void SimDevice::injectFault(Fault fault) {
  std::lock_guard lock(mutex_);
  faults_.push_back(std::move(fault));
}

void SimDevice::clearFaults() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

std::vector<Bytes> SimDevice::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

void SimDevice::clearReceived() {
  std::lock_guard lock(mutex_);
  received_.clear();
}

std::size_t SimDevice::waitForFrames(std::size_t n, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  receivedCv_.wait_for(lock, timeout, [&] { return received_.size() >= n; });
  return received_.size();
}

std::chrono::steady_clock::time_point SimDevice::lastReplyEnd() const {
  std::lock_guard lock(mutex_);
  return lastReplyEnd_;
}

std::optional<Fault> SimDevice::takeFault(const Bytes& frame) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (!it->match || it->match(frame)) {
      Fault f = std::move(*it);
      faults_.erase(it);
      return f;
    }
  }
  return std::nullopt;
}

bool SimDevice::sleepUntil(std::chrono::steady_clock::time_point until, std::chrono::microseconds spin) const {
  // Short waits (wire time) in one piece; long ones (an erase) in slices so stop() is prompt.
  // The last stretch is spun: a sleeping thread wakes tens of microseconds late on a busy
  // machine (milliseconds at worst), and that lateness would count against the program in
  // the benchmarks.
  while (!stop_) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= until) return true;
    const auto left = until - now;
    if (left > spin)
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left - spin, kIdleSlice));
    else
      std::this_thread::yield();
  }
  return false;
}

void SimDevice::serve() {
  line_->servingThreadStarted();
  Bytes frame;
  // When the request's first bytes arrived: on a real line its wire time starts there.
  std::chrono::steady_clock::time_point frameStart;
  while (!stop_) {
    const bool first = frame.empty();
    // Bytes left over from the last read may already hold the next whole request.
    bool whole = false;
    if (!first) {
      std::lock_guard lock(mutex_);
      const std::size_t expected = requestLength(frame);
      whole = expected > 0 && frame.size() >= expected;
    }
    if (!whole && line_->receive(frame, first ? kIdleSlice : kFrameGap) > 0) {
      if (first) frameStart = std::chrono::steady_clock::now();
      std::size_t expected = 0;
      {
        std::lock_guard lock(mutex_);
        expected = requestLength(frame);
      }
      if (expected == 0 || frame.size() < expected) continue;
      // A whole request by its length: answer at once.
    }
    if (frame.empty()) continue;

    // The line has been quiet, or the request is complete by its length.
    const int baud = lineBaud();
    std::optional<Bytes> reply;
    std::optional<Fault> fault;
    std::chrono::microseconds busy{0};
    // Requests that came while the device was busy (a delayed reply) are read together: a
    // device takes them one by one, by their length, as a real one reads its byte stream.
    Bytes next;
    {
      std::lock_guard lock(mutex_);
      if (const std::size_t expected = requestLength(frame); expected > 0 && frame.size() > expected) {
        next.assign(frame.begin() + static_cast<std::ptrdiff_t>(expected), frame.end());
        frame.resize(expected);
      }
      received_.push_back(frame);
      fault = takeFault(frame);
      reply = respond(frame);
      busy = takeBusyTime();
    }
    receivedCv_.notify_all();
    const std::size_t requestLength = frame.size();
    frame = std::move(next);
    if (!frame.empty()) frameStart = std::chrono::steady_clock::now();

    if (fault) {
      switch (fault->kind) {
        case FaultKind::Silence: reply.reset(); break;
        case FaultKind::Cut:
          if (reply && reply->size() > fault->keep) reply->resize(fault->keep);
          break;
        case FaultKind::WrongCrc:
          if (reply && !reply->empty()) reply->back() ^= 0x5A;
          break;
        case FaultKind::WrongHeader:
          if (reply && !reply->empty()) reply->front() ^= 0x01;
          break;
        case FaultKind::Garbage:
          if (reply)
            for (std::size_t i = 0; i < reply->size(); ++i) (*reply)[i] = static_cast<uint8_t>(0xA7 + 31 * i);
          break;
        case FaultKind::Nack: reply = Bytes{kNack}; break;
        case FaultKind::HangUp:
          line_->hangUp();
          stop_ = true;
          return;
        // A reply held back (an adapter's latency timer); silence has nothing to hold back,
        // and sleeping on it would keep the device from reading what comes next.
        case FaultKind::Delay:
          if (reply && !reply->empty()) std::this_thread::sleep_for(fault->delay);
          break;
        case FaultKind::Split: break;  // at the write below
      }
    }
    if (!reply || reply->empty()) continue;
    if (wireTime_) {
      // Spun for its last 3 ms: a sleep on a busy machine overshoots by that much.
      constexpr auto kWireSpin = std::chrono::microseconds(3000);
      if (!sleepUntil(frameStart + wireTime(requestLength + reply->size(), baud) + busy, kWireSpin)) return;
    } else if (busy.count() > 0 && !sleepUntil(std::chrono::steady_clock::now() + busy)) {
      return;
    }
    if (fault && fault->kind == FaultKind::Split) {
      // Pieces with gaps between them, as a slow or buffered line delivers a reply.
      const std::size_t piece = std::max<std::size_t>(fault->keep, 1);
      for (std::size_t at = 0; at < reply->size(); at += piece) {
        if (at > 0 && !sleepUntil(std::chrono::steady_clock::now() + fault->delay)) return;
        line_->send(ByteView(*reply).subspan(at, std::min(piece, reply->size() - at)));
      }
    } else {
      line_->send(*reply);
    }
    std::lock_guard lock(mutex_);
    lastReplyEnd_ = std::chrono::steady_clock::now();
  }
}

}  // namespace tavrin::sim
