// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated Addressed sensor: answers the probe, the version query, the status poll, the
// settings write, the address change and the four calibration commands at 19200 baud, and
// ignores any frame with a bad CRC-8, a missing write guard or another sensor's address.
#pragma once

#include <cstdint>
#include <memory>

#include "sim/sim_device.h"

namespace tavrin::sim {

class AddressedSensor : public SimDevice {
 public:
  explicit AddressedSensor(uint8_t address = 1, uint8_t firmware = 195);
  ~AddressedSensor() override;

  void setAddress(uint8_t v) { put(address_, v); }
  uint8_t address() const { return get(address_); }
  void setFirmware(uint8_t v) { put(firmware_, v); }

  // Live readings.
  void setTemperature(uint8_t v) { put(temperature_, v); }
  void setLevel(uint16_t v) { put(level_, v); }
  void setCnt(uint32_t v) { put(cnt_, v); }
  uint16_t level() const { return get(level_); }
  uint32_t cnt() const { return get(cnt_); }
  // Each of the next `polls` status replies first moves CNT and level by these steps
  // (every reply when `polls` is negative); afterwards they hold still.
  void setDrift(int32_t cntStep, int32_t levelStep, int polls);
  // Once the drift has ended, every `everyPolls`-th status reply moves CNT and level once by
  // these steps, up and down in turn, like fuel poured in and drawn off; 0 never.
  void setSteps(int everyPolls, int32_t cntStep, int32_t levelStep);

  // Off from the factory: the level is what setLevel() and the motion above make it. On, each
  // status reply first works the level out of CNT and the full and empty points over the
  // reading range, as a real sensor does, so a new calibration point moves it.
  void setFollowsCalibration(bool on) { put(followsCalibration_, on); }
  // Fuel poured in (or drawn off, below 0) moves CNT by `cntStep` at once; the periodic
  // portions of setSteps() end, so that only what the user pours moves the tank.
  void pour(int32_t cntStep);

  // Settings bytes and calibration values as the sensor holds them.
  void setFlags(uint8_t v) { put(flags_, v); }
  uint8_t flags() const { return get(flags_); }
  void setMode(uint8_t v) { put(mode_, v); }
  uint8_t mode() const { return get(mode_); }
  void setFull(uint32_t v) { put(full_, v); }
  uint32_t full() const { return get(full_); }
  void setEmpty(uint32_t v) { put(empty_, v); }
  uint32_t empty() const { return get(empty_); }

  int statusReplies() const { return get(statusReplies_); }

  // The sensor's answer to one frame arriving at `baud`, taken under its own lock; an empty
  // optional sends nothing. Lets a line that holds several sensors ask each one in turn.
  std::optional<Bytes> answer(const Bytes& frame, int baud);
  // Length of the request `buffered` begins, from its first three bytes; 0 when unknown.
  // Any sensor of this family knows it alike, whatever its state.
  static std::size_t frameLength(const Bytes& buffered);

 protected:
  std::optional<Bytes> respond(const Bytes& frame) override;
  std::size_t requestLength(const Bytes& buffered) const override;

 private:
  // The serving thread reads the state with mutex_ held; so do these.
  template <class T>
  T get(const T& member) const {
    std::lock_guard lock(mutex_);
    return member;
  }
  template <class T>
  void put(T& member, T value) {
    std::lock_guard lock(mutex_);
    member = value;
  }

  // answer() with mutex_ already held.
  std::optional<Bytes> answerHeld(const Bytes& frame, int baud);

  // Handlers of the commands, with the frame already checked; an empty optional sends nothing.
  std::optional<Bytes> onStatus(const Bytes& frame);
  std::optional<Bytes> onVersion(const Bytes& frame);
  std::optional<Bytes> onSettingsWrite(const Bytes& frame);
  std::optional<Bytes> onAddressChange(const Bytes& frame);
  std::optional<Bytes> onFullFromCurrent(const Bytes& frame);
  std::optional<Bytes> onEmptyFromCurrent(const Bytes& frame);
  std::optional<Bytes> onForcedFull(const Bytes& frame);
  std::optional<Bytes> onForcedEmpty(const Bytes& frame);

  using Handler = std::optional<Bytes> (AddressedSensor::*)(const Bytes&);
  struct Command {
    uint8_t code;
    std::size_t length;  // whole request, CRC-8 included
    bool guarded;        // write commands carry the write guard
    Handler handle;
  };
  // The command a frame's byte 2 names, with its length and handler; nullptr if none.
  static const Command* command(uint8_t code);

  // "0x3E + address + command + data + CRC-8".
  Bytes reply(uint8_t code, const Bytes& data) const;
  void drift();
  // The level CNT stands for between the calibration points, within the reading range.
  uint16_t calibratedLevel() const;

  uint8_t address_;
  uint8_t firmware_;
  uint8_t temperature_ = 23;
  uint16_t level_ = 2048;
  uint32_t cnt_ = 120000;
  int32_t cntStep_ = 0;
  int32_t levelStep_ = 0;
  int driftPolls_ = 0;
  int stepEvery_ = 0;
  int32_t stepCnt_ = 0;
  int32_t stepLevel_ = 0;
  int sinceStep_ = 0;
  uint8_t flags_ = 0x80;  // range 1..4095
  uint8_t mode_ = 0x0F;   // thermal compensation on, strongest filter
  uint32_t full_ = 400000;
  uint32_t empty_ = 20000;
  int statusReplies_ = 0;
  bool followsCalibration_ = false;
};

// The demo sensor: its level follows CNT over its calibration; the reading rises for a few
// polls after connecting, settles, and now and then steps (fuel poured in or drawn off),
// settling again each time, until the user pours.
std::unique_ptr<AddressedSensor> makeDemoAddressedSensor();
// Gives a sensor the demo's motion (the rise, then the portions) around its own reading.
void moveLikeDemo(AddressedSensor& sensor);

}  // namespace tavrin::sim
