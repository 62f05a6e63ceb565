// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated device on a line of its own: a pseudo-terminal where the platform has one,
// whose slave path is a port name the program opens through its real serial-port code, or
// a line inside the program, opened by a registered name. The device serves its end of the
// line on a thread of its own, one request frame at a time (a frame ends at a short
// silence, as on a real line where each request is written whole and then answered).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "protocol/codec.h"
#include "sim/device_line.h"

namespace tavrin::sim {

enum class FaultKind {
  Silence,      // no reply at all
  Cut,          // reply cut to `keep` bytes
  WrongCrc,     // last byte of the reply changed
  WrongHeader,  // first byte of the reply changed
  Garbage,      // reply replaced by as many unrelated bytes
  Nack,         // reply replaced by a single NACK byte (0x1F)
  HangUp,       // the line goes away instead of replying
  Delay,        // reply sent `delay` later than usual
  Split,        // reply sent in pieces of `keep` bytes (1 when 0), `delay` of silence between them
};

struct Fault {
  FaultKind kind = FaultKind::Silence;
  std::size_t keep = 0;
  std::chrono::milliseconds delay{0};
  // Applies to the next frame this accepts; any frame when empty.
  std::function<bool(const Bytes&)> match;
};

class SimDevice {
 public:
  SimDevice();
  virtual ~SimDevice();
  SimDevice(const SimDevice&) = delete;
  SimDevice& operator=(const SimDevice&) = delete;

  // Starts serving on a pseudo-terminal where the platform has them, else on a line inside
  // the program. False when no line can be made.
  bool start();
  // Starts serving on a line inside the program, whatever the platform: its port name
  // opens in this process only.
  bool startInProcess();
  // Stops serving and ends the line. Subclasses call it from their destructor.
  void stop();
  // The line goes away now: the program's next read or write on the port fails.
  void hangUp();

  const std::string& portName() const { return portName_; }
  // Baud rate the port is set to, as seen on the device's side of the line.
  int lineBaud() const;

  // Delays each reply by the time its request and its own bytes take on the wire at the
  // line's baud rate (10 bits a byte).
  void setWireTime(bool on) { wireTime_ = on; }

  // Faults apply in order, each to the next frame it matches.
  void injectFault(Fault fault);
  void clearFaults();

  std::vector<Bytes> received() const;
  void clearReceived();
  // Waits until at least n frames have been received; returns how many there are.
  std::size_t waitForFrames(std::size_t n, std::chrono::milliseconds timeout) const;
  // Time the last byte of the latest reply was written to the line.
  std::chrono::steady_clock::time_point lastReplyEnd() const;

 protected:
  // The device's answer to one frame; an empty optional sends nothing. Called on the
  // serving thread with mutex_ held.
  virtual std::optional<Bytes> respond(const Bytes& frame) = 0;
  // Length of the request that `buffered` begins, when the device can tell from its first
  // bytes; 0 leaves the end of the request to the silence that follows it. Knowing it lets
  // the device answer without waiting out that silence, as a real sensor does. Called on
  // the serving thread with mutex_ held (the length may depend on the device's state).
  virtual std::size_t requestLength(const Bytes& buffered) const {
    (void)buffered;
    return 0;
  }
  // Time the device spends working on the request just answered (erasing, programming)
  // before its reply goes out; called right after respond() with mutex_ held.
  virtual std::chrono::microseconds takeBusyTime() { return std::chrono::microseconds(0); }

  mutable std::mutex mutex_;

 private:
  bool startOn(std::unique_ptr<DeviceLine> line);
  void serve();
  std::optional<Fault> takeFault(const Bytes& frame);
  // Sleeps until `until` in short slices; false when the device is stopped meanwhile.
  // `spin`: how long before `until` the sleep ends and the wait turns to yielding, for waits
  // that must end on time (the wire time a benchmark holds the program against).
  bool sleepUntil(std::chrono::steady_clock::time_point until,
                  std::chrono::microseconds spin = std::chrono::microseconds(300)) const;

  // Made before the serving thread starts and kept until the next start, so that lineBaud()
  // may ask it from any thread; it is thread-safe itself.
  std::unique_ptr<DeviceLine> line_;
  std::string portName_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> wireTime_{false};
  std::deque<Fault> faults_;
  std::vector<Bytes> received_;
  mutable std::condition_variable receivedCv_;
  std::chrono::steady_clock::time_point lastReplyEnd_{};
};

// The name the tests and the tools have long used for a simulated device.
using PtyDevice = SimDevice;

// Wire time of n bytes at a baud rate, 10 bits a byte (start, 8 data, stop).
std::chrono::microseconds wireTime(std::size_t n, int baud);

}  // namespace tavrin::sim
