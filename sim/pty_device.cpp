// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/pty_device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace tavrin::sim {

namespace {
// A request is complete once the line has been quiet this long.
constexpr auto kFrameGap = std::chrono::milliseconds(4);
constexpr int kPollSliceMs = 20;
constexpr uint8_t kNack = 0x1F;

int baudFromSpeed(speed_t s) {
  switch (s) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    default: return 0;
  }
}
}  // namespace

std::chrono::microseconds wireTime(std::size_t n, int baud) {
  if (baud <= 0) return std::chrono::microseconds(0);
  return std::chrono::microseconds(static_cast<long long>(n) * 10 * 1'000'000 / baud);
}

PtyDevice::PtyDevice() = default;

PtyDevice::~PtyDevice() { stop(); }

bool PtyDevice::start() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0) return false;
  if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
    ::close(master_);
    master_ = -1;
    return false;
  }
  char name[128];
  if (ptsname_r(master_, name, sizeof name) != 0) {
    ::close(master_);
    master_ = -1;
    return false;
  }
  portName_ = name;
  slave_ = ::open(name, O_RDWR | O_NOCTTY);
  if (slave_ >= 0) {
    termios t{};
    if (tcgetattr(slave_, &t) == 0) {
      cfmakeraw(&t);
      cfsetispeed(&t, B19200);
      cfsetospeed(&t, B19200);
      tcsetattr(slave_, TCSANOW, &t);
    }
  }
  stop_ = false;
  thread_ = std::thread([this] { serve(); });
  return true;
}

void PtyDevice::stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  std::lock_guard lock(mutex_);
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
  master_ = slave_ = -1;
}

void PtyDevice::hangUp() {
  stop_ = true;
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
  std::lock_guard lock(mutex_);
  // Both sides go: with no slave descriptor left on our side the program's port sees the
  // line end.
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
  master_ = slave_ = -1;
}

int PtyDevice::lineBaud() const {
  if (slave_ < 0) return 0;
  termios t{};
  if (tcgetattr(slave_, &t) != 0) return 0;
  return baudFromSpeed(cfgetospeed(&t));
}

void PtyDevice::injectFault(Fault fault) {
  std::lock_guard lock(mutex_);
  faults_.push_back(std::move(fault));
}

void PtyDevice::clearFaults() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

std::vector<Bytes> PtyDevice::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

void PtyDevice::clearReceived() {
  std::lock_guard lock(mutex_);
  received_.clear();
}

std::size_t PtyDevice::waitForFrames(std::size_t n, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  receivedCv_.wait_for(lock, timeout, [&] { return received_.size() >= n; });
  return received_.size();
}

std::chrono::steady_clock::time_point PtyDevice::lastReplyEnd() const {
  std::lock_guard lock(mutex_);
  return lastReplyEnd_;
}

std::optional<Fault> PtyDevice::takeFault(const Bytes& frame) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (!it->match || it->match(frame)) {
      Fault f = std::move(*it);
      faults_.erase(it);
      return f;
    }
  }
  return std::nullopt;
}

void PtyDevice::writeAll(const Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

bool PtyDevice::sleepUntil(std::chrono::steady_clock::time_point until) const {
  // Short waits (wire time) in one piece; long ones (an erase) in slices so stop() is prompt.
  // The last stretch is spun: a sleeping thread wakes tens of microseconds late on a busy
  // machine, and that lateness would count against the program in the benchmarks.
  constexpr auto kSlice = std::chrono::milliseconds(kPollSliceMs);
  constexpr auto kSpin = std::chrono::microseconds(300);
  while (!stop_) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= until) return true;
    const auto left = until - now;
    if (left > kSpin)
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left - kSpin, kSlice));
    else
      std::this_thread::yield();
  }
  return false;
}

void PtyDevice::serve() {
  // Wire time is emulated by sleeping; the default 50 us timer slack would add to every reply.
  prctl(PR_SET_TIMERSLACK, 1000UL);
  Bytes frame;
  // When the request's first bytes arrived: on a real line its wire time starts there.
  std::chrono::steady_clock::time_point frameStart;
  while (!stop_) {
    pollfd p{master_, POLLIN, 0};
    const int timeout = frame.empty() ? kPollSliceMs : static_cast<int>(kFrameGap.count());
    const int r = ::poll(&p, 1, timeout);
    if (r < 0 && errno == EINTR) continue;
    if (r > 0 && (p.revents & POLLIN)) {
      uint8_t buf[512];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n > 0) {
        if (frame.empty()) frameStart = std::chrono::steady_clock::now();
        frame.insert(frame.end(), buf, buf + n);
        std::size_t expected = 0;
        {
          std::lock_guard lock(mutex_);
          expected = requestLength(frame);
        }
        if (expected == 0 || frame.size() < expected) continue;
        // A whole request by its length: answer at once.
      } else {
        // EIO while no one has the slave open; our own slave descriptor normally prevents it.
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollSliceMs));
        continue;
      }
    } else if (r > 0 && (p.revents & (POLLHUP | POLLERR)) && frame.empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kPollSliceMs));
      continue;
    }
    if (frame.empty()) continue;

    // The line has been quiet, or the request is complete by its length.
    const int baud = lineBaud();
    std::optional<Bytes> reply;
    std::optional<Fault> fault;
    std::chrono::microseconds busy{0};
    {
      std::lock_guard lock(mutex_);
      received_.push_back(frame);
      fault = takeFault(frame);
      reply = respond(frame);
      busy = takeBusyTime();
    }
    receivedCv_.notify_all();
    const std::size_t requestLength = frame.size();
    frame.clear();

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
        case FaultKind::HangUp: {
          std::lock_guard lock(mutex_);
          ::close(master_);
          if (slave_ >= 0) ::close(slave_);
          master_ = slave_ = -1;
          stop_ = true;
          return;
        }
        case FaultKind::Delay: std::this_thread::sleep_for(fault->delay); break;
        case FaultKind::Split: break;  // at the write below
      }
    }
    if (!reply || reply->empty()) continue;
    if (wireTime_) {
      if (!sleepUntil(frameStart + wireTime(requestLength + reply->size(), baud) + busy)) return;
    } else if (busy.count() > 0 && !sleepUntil(std::chrono::steady_clock::now() + busy)) {
      return;
    }
    if (fault && fault->kind == FaultKind::Split) {
      // Pieces with gaps between them, as a slow or buffered line delivers a reply.
      const std::size_t piece = std::max<std::size_t>(fault->keep, 1);
      for (std::size_t at = 0; at < reply->size(); at += piece) {
        if (at > 0 && !sleepUntil(std::chrono::steady_clock::now() + fault->delay)) return;
        writeAll(Bytes(reply->begin() + static_cast<long>(at),
                       reply->begin() + static_cast<long>(std::min(reply->size(), at + piece))));
      }
    } else {
      writeAll(*reply);
    }
    std::lock_guard lock(mutex_);
    lastReplyEnd_ = std::chrono::steady_clock::now();
  }
}

}  // namespace tavrin::sim
