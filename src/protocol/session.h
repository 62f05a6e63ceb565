// SPDX-License-Identifier: GPL-3.0-or-later
// What a sensor driver may reach outside itself: the port, the connection state, the
// steps of a write, the console and the clock. What a write sends comes with its request. The link
// implements it; tests may script it. A driver paints nothing: its results are values.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "protocol/codec.h"
#include "protocol/results.h"
#include "protocol/vocabulary.h"

namespace tavrin {

class Session {
 public:
  virtual ~Session() = default;

  // Port. An empty optional or false means the port failed (not open, gone, closing).
  virtual bool send(ByteView frame) = 0;
  // Reads up to n bytes, returning early once n have arrived; a short result is a
  // missing or late reply, not a failure.
  virtual std::optional<Bytes> receive(std::size_t n) = 0;
  // Drops input that arrived before the next request (a late reply to an earlier one).
  virtual void discardInput() = 0;
  virtual bool setBaudRate(int baud) = 0;
  // Closes and opens the port again with the same settings.
  virtual bool reopen() = 0;

  // One request and its reply.
  std::optional<Bytes> exchange(ByteView frame, std::size_t n) {
    discardInput();
    if (!send(frame)) return std::nullopt;
    return receive(n);
  }

  // Connection state.
  virtual bool connected() const = 0;
  // The connection's `Set` flag: true once the form holds what the sensor last reported;
  // false asks the next accepted reply to refill it.
  virtual bool formFilled() const = 0;
  virtual void setFormFilled(bool value) = 0;
  virtual Bytes messageAdr() const = 0;
  virtual void setMessageAdr(const Bytes& adr) = 0;
  virtual std::optional<uint8_t> firmware() const = 0;
  virtual std::string devicePassword() const = 0;

  // A step of a write, as it happens, for whoever shows it.
  virtual void step(Step step, const std::string& detail = {}) = 0;
  // One console line.
  virtual void console(const std::string& line) = 0;
  // A console line that says why a write or a reading did not happen; the window shows the
  // newest of them where the banner is.
  virtual void trouble(const std::string& line) { console(line); }

  // Sleeps; returns false at once when the program is closing.
  virtual bool pause(std::chrono::milliseconds duration) = 0;
};

}  // namespace tavrin
