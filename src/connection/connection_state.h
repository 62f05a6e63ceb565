// SPDX-License-Identifier: GPL-3.0-or-later
// The connection state the link thread keeps and the window reads: each flag a single
// atomic value, the byte strings and the last level behind a mutex.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

#include "protocol/codec.h"
#include "protocol/results.h"
#include "protocol/vocabulary.h"

namespace tavrin {

class ConnectionState {
 public:
  // `Connect`: a sensor is connected and the polling worker runs.
  bool connected() const { return connect_.load(); }
  // Sets `Connect`; returns what it was.
  bool exchangeConnected(bool value) { return connect_.exchange(value); }
  // `Set`: the form holds what the sensor last reported; false asks for a refill.
  bool formFilled() const { return set_.load(); }
  void setFormFilled(bool value) { set_ = value; }
  // `sensorKind`: the kind of the connected, or last connected, sensor.
  SensorKind kind() const { return kind_.load(); }
  void setKind(SensorKind kind) { kind_ = kind; }

  // `message_Adr`: what identified the sensor; its first byte is an Addressed sensor's address.
  Bytes messageAdr() const {
    std::lock_guard lock(mutex_);
    return message_Adr_;
  }
  void setMessageAdr(const Bytes& adr) {
    std::lock_guard lock(mutex_);
    message_Adr_ = adr;
  }
  // `firmware`: byte 7 of the last accepted version reply.
  std::optional<uint8_t> firmware() const {
    std::lock_guard lock(mutex_);
    return firmware_;
  }
  void setFirmware(std::optional<uint8_t> v) {
    std::lock_guard lock(mutex_);
    firmware_ = v;
  }
  // `level`: the last level reading of this run; empty ("NONE") until the first.
  std::optional<long long> level() const {
    std::lock_guard lock(mutex_);
    return level_;
  }
  void setLevel(long long v) {
    std::lock_guard lock(mutex_);
    level_ = v;
  }
  // The settings the sensor last reported (its last refill, or what it kept of a write it
  // did not answer).
  std::optional<SensorSettings> reported() const {
    std::lock_guard lock(mutex_);
    return reported_;
  }
  void setReported(const SensorSettings& s) {
    std::lock_guard lock(mutex_);
    reported_ = s;
  }

 private:
  std::atomic<bool> connect_{false};
  std::atomic<bool> set_{false};
  std::atomic<SensorKind> kind_{SensorKind::NONE};
  mutable std::mutex mutex_;
  Bytes message_Adr_{0x00};
  std::optional<uint8_t> firmware_;
  std::optional<long long> level_;
  std::optional<SensorSettings> reported_;
};

}  // namespace tavrin
