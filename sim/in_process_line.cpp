// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/in_process_line.h"

#include <algorithm>
#include <cstddef>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "connection/port_registry.h"
#include "connection/serial_port.h"

namespace tavrin::sim {

// Carries bytes in memory between a simulated device and a port of the program. Both ends share
// one Pipes, whose mutex guards its fields: the device's end fills toProgram and drains toDevice,
// and the port does the reverse. The constructor registers a factory under the line's name, and
// each port it makes holds the Pipes by shared_ptr, so a port may outlive the line. hangUp() sets
// gone for good and wakes a waiting read.
struct InProcessLine::Pipes {
  std::mutex mutex;
  std::condition_variable toDeviceCv;   // bytes for the device
  std::condition_variable toProgramCv;  // bytes for the program, or the line gone
  Bytes toDevice;
  Bytes toProgram;
  int baud = 19200;       // the program's end
  int closedBaud = 19200;  // and what it goes back to on closing, as a terminal's settings do
  bool held = false;       // a port of the program has the line open
  bool gone = false;
};

namespace {

// Stop requests are looked at this often while a read waits, as the QSerialPort backend does.
constexpr auto kSlice = std::chrono::milliseconds(50);

// In the words the QSerialPort backend uses for the same cases.
constexpr const char* kAlreadyOpen = "port is already open";
// Unlike kAlreadyOpen, which is the same port object opened twice, this means another port has the
// line.
constexpr const char* kHeld = "порт уже открыт";
constexpr const char* kGone = "такого порта нет (адаптер отключён или имя неверно)";

// The program's end of the line.
class InProcessPort : public SerialPort {
 public:
  InProcessPort(std::shared_ptr<InProcessLine::Pipes> pipes, StopSignal stop)
      : pipes_(std::move(pipes)), stop_(std::move(stop)) {}
  ~InProcessPort() override { close(); }

  void setPortName(const std::string& name) override { name_ = name; }
  std::string portName() const override { return name_; }

  bool open(std::string* error) override {
    const char* why = nullptr;
    if (open_) {
      why = kAlreadyOpen;
    } else {
      std::lock_guard lock(pipes_->mutex);
      if (pipes_->gone) {
        why = kGone;
      } else if (pipes_->held) {
        why = kHeld;
      } else {
        pipes_->held = true;
        // Saved before baud is overwritten: on a line at 19200, a port set to 9600 leaves baud
        // 9600 and closedBaud 19200, and close() puts 19200 back.
        pipes_->closedBaud = pipes_->baud;
        pipes_->baud = baud_;
        // Stale input goes, as the other backend clears its buffers on opening.
        pipes_->toProgram.clear();
      }
    }
    if (why) {
      if (error) *error = why;
      return false;
    }
    open_ = true;
    broken_ = false;
    return true;
  }

  // Tests open_ rather than isOpen(), so a port whose line has gone still gives up its hold.
  void close() override {
    if (!open_) return;
    {
      std::lock_guard lock(pipes_->mutex);
      pipes_->held = false;
      pipes_->baud = pipes_->closedBaud;
    }
    open_ = false;
    broken_ = false;
  }

  bool isOpen() const override { return open_ && !broken_; }

  // Before opening, the rate is only remembered; open() hands it to the line.
  bool setBaudRate(int baud) override {
    baud_ = baud;
    if (!open_) return true;
    std::lock_guard lock(pipes_->mutex);
    if (pipes_->gone) return false;
    pipes_->baud = baud;
    return true;
  }
  int baudRate() const override { return baud_; }
  void setReadTimeout(std::chrono::milliseconds timeout) override { timeout_ = timeout; }
  std::chrono::milliseconds readTimeout() const override { return timeout_; }

  bool write(ByteView bytes) override {
    if (!isOpen() || stopping()) return false;
    {
      std::lock_guard lock(pipes_->mutex);
      if (pipes_->gone) {
        broken_ = true;
        return false;
      }
      pipes_->toDevice.insert(pipes_->toDevice.end(), bytes.begin(), bytes.end());
    }
    pipes_->toDeviceCv.notify_all();
    return true;
  }

  // Returns n bytes, or fewer, perhaps none, once the timeout runs out; nullopt means a closed
  // port, a stop request or a lost line. Buffered bytes are taken before gone is looked at, so a
  // read they can fill succeeds even just after a hang-up.
  std::optional<Bytes> read(std::size_t n) override {
    if (!isOpen() || stopping()) return std::nullopt;
    Bytes out;
    out.reserve(n);
    const auto deadline = std::chrono::steady_clock::now() + timeout_;
    std::unique_lock lock(pipes_->mutex);
    for (;;) {
      Bytes& in = pipes_->toProgram;
      // Takes no more than is still missing: read(4) with 3 bytes waiting takes 3, and if 5 more
      // arrive it takes 1 and leaves 4 for the next read.
      const std::size_t take = std::min(in.size(), n - out.size());
      out.insert(out.end(), in.begin(), in.begin() + static_cast<std::ptrdiff_t>(take));
      in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(take));
      if (out.size() >= n) return out;
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline) return out;
      if (stopping()) return std::nullopt;
      if (pipes_->gone) {
        broken_ = true;
        return std::nullopt;
      }
      // The wait lets go of the mutex so that send() can add bytes, and ends after kSlice at the
      // latest so the loop looks at the stop request again.
      pipes_->toProgramCv.wait_until(lock, std::min<std::chrono::steady_clock::time_point>(deadline, now + kSlice),
                                     [&] { return !pipes_->toProgram.empty() || pipes_->gone; });
    }
  }

  // Takes what has come without waiting; an empty result means a quiet line, nullopt a closed or
  // lost one.
  std::optional<Bytes> readAll() override {
    if (!isOpen()) return std::nullopt;
    std::lock_guard lock(pipes_->mutex);
    if (pipes_->gone) {
      broken_ = true;
      return std::nullopt;
    }
    Bytes out;
    out.swap(pipes_->toProgram);
    return out;
  }

  // Bytes are with the device the moment they are written.
  bool flush() override {
    if (!isOpen()) return false;
    std::lock_guard lock(pipes_->mutex);
    if (pipes_->gone) broken_ = true;
    return !broken_;
  }

 private:
  bool stopping() const { return stop_.raised(); }

  const std::shared_ptr<InProcessLine::Pipes> pipes_;
  StopSignal stop_;
  std::string name_;
  int baud_ = 19200;
  std::chrono::milliseconds timeout_{1000};
  bool open_ = false;
  bool broken_ = false;  // the line went away while open: every later operation fails
};

}  // namespace

InProcessLine::InProcessLine() : pipes_(std::make_shared<Pipes>()) {
  name_ = registerInProcessPort([pipes = pipes_](const StopSignal& stop) -> std::unique_ptr<SerialPort> {
    return std::make_unique<InProcessPort>(pipes, stop);
  });
}

InProcessLine::~InProcessLine() { hangUp(); }

// After a hang-up toDevice stays empty, since hangUp() clears it and write() refuses, so each call
// waits out its timeout and returns 0.
std::size_t InProcessLine::receive(Bytes& into, std::chrono::milliseconds timeout) {
  std::unique_lock lock(pipes_->mutex);
  pipes_->toDeviceCv.wait_for(lock, timeout, [&] { return !pipes_->toDevice.empty(); });
  const std::size_t n = pipes_->toDevice.size();
  into.insert(into.end(), pipes_->toDevice.begin(), pipes_->toDevice.end());
  pipes_->toDevice.clear();
  return n;
}

void InProcessLine::send(ByteView bytes) {
  {
    std::lock_guard lock(pipes_->mutex);
    if (pipes_->gone) return;
    pipes_->toProgram.insert(pipes_->toProgram.end(), bytes.begin(), bytes.end());
  }
  pipes_->toProgramCv.notify_all();
}

int InProcessLine::baud() const {
  std::lock_guard lock(pipes_->mutex);
  return pipes_->gone ? 0 : pipes_->baud;
}

// A second call, such as the destructor's after an explicit one, returns at the gone test, so the
// name is unregistered once. toProgram is kept for a read already under way, and the registry is
// called with the mutex released.
void InProcessLine::hangUp() {
  {
    std::lock_guard lock(pipes_->mutex);
    if (pipes_->gone) return;
    pipes_->gone = true;
    pipes_->toDevice.clear();
  }
  pipes_->toProgramCv.notify_all();
  unregisterInProcessPort(name_);
}

}  // namespace tavrin::sim
