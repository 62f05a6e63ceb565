// What a sensor driver may reach outside itself: the port, the connection state, the
// form, the readout and banner, the console and the clock. The link implements it;
// tests may script it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "protocol/codec.h"
#include "protocol/form_fields.h"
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
  virtual void setLevel(long long level) = 0;
  // Reading range last read from an Addressed sensor: 1 for 1..4095, 0 for 1..1023.
  virtual void setProgressbarDiapazon(int range) = 0;
  virtual std::string devicePassword() const = 0;

  // Form model, captions and readout labels.
  virtual std::string form(Field f) const = 0;
  virtual void setForm(Field f, const std::string& value) = 0;
  // Check boxes and radio pairs hold "1" or "0".
  bool flag(Field f) const { return form(f) == "1"; }
  void setFlag(Field f, bool on) { setForm(f, on ? "1" : "0"); }

  // Banner, level bar, stabilisation detector, console.
  virtual void infwin(Banner state) = 0;
  virtual void ProgressBar(double level) = 0;
  virtual void stabilization(uint32_t cnt) = 0;
  virtual void console(const std::string& line) = 0;

  // Sleeps; returns false at once when the program is closing.
  virtual bool pause(std::chrono::milliseconds duration) = 0;
};

}  // namespace tavrin
