// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/addressed_sensor.h"

#include <algorithm>

#include "protocol/addressed/frames.h"
#include "protocol/addressed/records.h"

namespace tavrin::sim {

using namespace tavrin::addressed;

namespace {
// The only speed this family talks at.
constexpr int kAddressedBaud = 19200;
// CNT and the calibration points travel as three bytes, so motion is clamped to this value.
constexpr uint32_t kU24Max = 0xFFFFFF;
// Bytes 3..6 and 8 of the version reply: a hardware mark, not read by the program.
constexpr uint8_t kHardwareMark[] = {0x54, 0x56, 0x01, 0x02};
constexpr uint8_t kVersionTail = 0x00;

// Gives the low 24 bits, low byte first: 120000 is 0x01D4C0 and becomes C0 D4 01. The mask matters
// for points set from four-byte arguments, which can be larger.
Bytes u24(uint32_t v) {
  Bytes b(3);
  putU24le(b, 0, v & kU24Max);
  return b;
}
}  // namespace

AddressedSensor::AddressedSensor(uint8_t address, uint8_t firmware) : address_(address), firmware_(firmware) {}

// The serving thread calls respond() and uses the members of this class, so it has to end before
// they are destroyed.
AddressedSensor::~AddressedSensor() { stop(); }

void AddressedSensor::setDrift(int32_t cntStep, int32_t levelStep, int polls) {
  std::lock_guard lock(mutex_);
  cntStep_ = cntStep;
  levelStep_ = levelStep;
  driftPolls_ = polls;
}

// Restarting the count makes the first portion come a full interval after this call, once any
// drift is over.
void AddressedSensor::setSteps(int everyPolls, int32_t cntStep, int32_t levelStep) {
  std::lock_guard lock(mutex_);
  stepEvery_ = everyPolls;
  stepCnt_ = cntStep;
  stepLevel_ = levelStep;
  sinceStep_ = 0;
}

void AddressedSensor::pour(int32_t cntStep) {
  std::lock_guard lock(mutex_);
  stepEvery_ = 0;
  // The sum is taken in 64 bits and then clamped: drawing 70000 from a CNT of 60000 leaves 0
  // instead of wrapping round.
  cnt_ = static_cast<uint32_t>(std::clamp<int64_t>(int64_t{cnt_} + cntStep, 0, kU24Max));
}

// ---- serving (mutex_ held) ----------------------------------------------------------

std::optional<Bytes> AddressedSensor::respond(const Bytes& f) { return answerHeld(f, lineBaud()); }

// Takes the lock itself, so it must not be called with mutex_ held; respond() goes to answerHeld()
// directly for that reason.
std::optional<Bytes> AddressedSensor::answer(const Bytes& frame, int baud) {
  std::lock_guard lock(mutex_);
  return answerHeld(frame, baud);
}

// Silence is the only refusal: a wrong speed, lead byte, checksum, address, length or guard all
// give an empty optional. The length test comes first because the tests after it index into the
// frame.
std::optional<Bytes> AddressedSensor::answerHeld(const Bytes& f, int baud) {
  if (baud != kAddressedBaud) return std::nullopt;
  if (f.size() < kProbeLength || f[0] != kRequestLead || !crc8At(f, f.size() - 1)) return std::nullopt;
  // The probe has no command byte and is answered whatever the address.
  if (f.size() == kProbeLength) {
    if (f[1] != kBroadcastAddress) return std::nullopt;
    return Bytes{address_};
  }
  if (f[1] != address_) return std::nullopt;

  const Command* c = command(f[2]);
  // The length must match exactly before the guard is looked at, so the handlers can read their
  // arguments without checking the size again.
  if (!c || f.size() != c->length || (c->guarded && !hasWriteGuard(f))) return std::nullopt;
  return (this->*c->handle)(f);
}

const AddressedSensor::Command* AddressedSensor::command(uint8_t code) {
  static const Command kCommands[] = {
      {kStatus, kQueryLength, false, &AddressedSensor::onStatus},
      {kVersion, kQueryLength, false, &AddressedSensor::onVersion},
      {kSettingsWrite, kSettingsWriteLength, true, &AddressedSensor::onSettingsWrite},
      {kAddressChange, kAddressChangeLength, true, &AddressedSensor::onAddressChange},
      {kFullFromCurrent, kGuardedLength, true, &AddressedSensor::onFullFromCurrent},
      {kEmptyFromCurrent, kGuardedLength, true, &AddressedSensor::onEmptyFromCurrent},
      {kForcedFull, kForcedLength, true, &AddressedSensor::onForcedFull},
      {kForcedEmpty, kForcedLength, true, &AddressedSensor::onForcedEmpty},
  };
  for (const auto& c : kCommands)
    if (c.code == code) return &c;
  return nullptr;
}

// Adds four bytes around the data: three in front and the CRC-8 behind. Handlers therefore size
// their data as the reply length less 4.
Bytes AddressedSensor::reply(uint8_t code, const Bytes& data) const {
  Bytes r{kReplyLead, address_, code};
  r.insert(r.end(), data.begin(), data.end());
  return withCrc8(std::move(r));
}

// Drift goes first, and the periodic steps wait until it has run out. A negative driftPolls_ is
// never counted down, so the steps then never start. With steps of 2000 every 30 polls, the 30th
// poll after the drift adds 2000 and the 60th takes it off.
void AddressedSensor::drift() {
  const auto move = [this](int32_t cnt, int32_t level) {
    cnt_ = static_cast<uint32_t>(std::clamp<int64_t>(int64_t{cnt_} + cnt, 0, kU24Max));
    level_ = static_cast<uint16_t>(std::clamp<int64_t>(int64_t{level_} + level, 0, 0xFFFF));
  };
  if (driftPolls_ != 0) {
    if (driftPolls_ > 0) --driftPolls_;
    move(cntStep_, levelStep_);
    return;
  }
  if (stepEvery_ <= 0 || ++sinceStep_ < stepEvery_) return;
  sinceStep_ = 0;
  move(stepCnt_, stepLevel_);
  // Turning the signs round makes the next portion go the other way.
  stepCnt_ = -stepCnt_;
  stepLevel_ = -stepLevel_;
}

// Scales CNT linearly between the two points. With CNT 60000, empty 20000, full 400000 and a top
// of 4095, it is 40000 * 4095 / 380000, which gives 431.
uint16_t AddressedSensor::calibratedLevel() const {
  const int64_t top = (flags_ & kRangeBit) ? 4095 : 1023;
  // Points the wrong way round (or equal) leave the sensor nothing to scale by.
  if (full_ <= empty_) return static_cast<uint16_t>(cnt_ >= full_ ? top : 1);
  // Signed 64-bit arithmetic holds the product and lets a CNT below the empty point go negative,
  // to be clamped to 1. The divisor is at least 1 after the test above.
  const int64_t level = (int64_t{cnt_} - empty_) * top / (int64_t{full_} - empty_);
  return static_cast<uint16_t>(std::clamp<int64_t>(level, 1, top));
}

std::optional<Bytes> AddressedSensor::onStatus(const Bytes&) {
  drift();
  // This comes after drift() so that the reply shows the moved CNT, and it overwrites the level
  // that drift() has just stepped.
  if (followsCalibration_) level_ = calibratedLevel();
  ++statusReplies_;
  // Positions are counted in the whole reply, while this buffer starts at byte 3, hence the "- 3"
  // throughout.
  Bytes data(kShortRecordCrcByte - 3, 0x00);  // bytes 3..22
  auto place = [&](std::size_t pos, const Bytes& v) { std::copy(v.begin(), v.end(), data.begin() + (pos - 3)); };
  data[kTemperatureByte - 3] = temperature_;
  place(kLevelByte, Bytes{static_cast<uint8_t>(level_), static_cast<uint8_t>(level_ >> 8)});
  place(kCntByte, u24(cnt_));
  place(kEmptyByte, u24(empty_));
  place(kFullByte, u24(full_));
  data[kFlagsByte - 3] = flags_;
  data[kModeByte - 3] = mode_;
  // Newer firmware adds one more byte before the CRC-8.
  if (firmware_ >= kLongRecordFirmware) data.push_back(0x00);
  return reply(kStatus, data);
}

std::optional<Bytes> AddressedSensor::onVersion(const Bytes&) {
  Bytes data(kHardwareMark, kHardwareMark + sizeof kHardwareMark);  // bytes 3..6
  data.push_back(firmware_);                                         // byte 7
  data.push_back(kVersionTail);                                      // byte 8
  return reply(kVersion, data);
}

std::optional<Bytes> AddressedSensor::onSettingsWrite(const Bytes& f) {
  // Both bytes are stored as they came, without a look at the flags or mode tables, and the reply
  // echoes them.
  flags_ = f[kWriteArgsByte];
  mode_ = f[kWriteArgsByte + 1];
  return reply(kSettingsWrite, Bytes{flags_, mode_});
}

std::optional<Bytes> AddressedSensor::onAddressChange(const Bytes& f) {
  // The new address holds from the next frame on, and nothing is sent to confirm it.
  address_ = f[kWriteArgsByte];
  return std::nullopt;
}

std::optional<Bytes> AddressedSensor::onFullFromCurrent(const Bytes&) {
  // The present CNT becomes the full point, so a sensor that follows its calibration reads the top
  // of its range until CNT falls.
  full_ = cnt_;
  Bytes data = u24(full_);
  data.resize(kFullFromCurrentReplyLength - 4, 0x00);
  return reply(kFullFromCurrent, data);
}

std::optional<Bytes> AddressedSensor::onEmptyFromCurrent(const Bytes&) {
  empty_ = cnt_;
  Bytes data = u24(empty_);
  data.resize(kEmptyFromCurrentReplyLength - 4, 0x00);
  return reply(kEmptyFromCurrent, data);
}

std::optional<Bytes> AddressedSensor::onForcedFull(const Bytes& f) {
  const ByteView value(f.data() + kWriteArgsByte, 4);
  // The argument is four bytes, high byte first, unlike the three-byte fields of the status
  // record: 400000 arrives as 00 06 1A 80. The reply repeats those bytes and pads with zeros.
  full_ = static_cast<uint32_t>(bytes_to_int(value));
  Bytes data(value.begin(), value.end());
  data.resize(kForcedFullReplyLength - 4, 0x00);
  return reply(kForcedFull, data);
}

std::optional<Bytes> AddressedSensor::onForcedEmpty(const Bytes& f) {
  const ByteView value(f.data() + kWriteArgsByte, 4);
  // Read in the same byte order as the forced full point.
  empty_ = static_cast<uint32_t>(bytes_to_int(value));
  Bytes data(value.begin(), value.end());
  data.resize(kForcedEmptyReplyLength - 4, 0x00);
  return reply(kForcedEmpty, data);
}

std::unique_ptr<AddressedSensor> makeDemoAddressedSensor() {
  auto sensor = std::make_unique<AddressedSensor>(1, 195);
  // A tank with a little fuel in it: room for thirty portions of ten litres.
  sensor->setCnt(60000);
  // Only a starting value: following the calibration replaces it at the first status reply.
  sensor->setLevel(1800);
  sensor->setFollowsCalibration(true);
  moveLikeDemo(*sensor);
  return sensor;
}

void moveLikeDemo(AddressedSensor& sensor) {
  // A tank still moving after filling: three large steps, then a steady reading (stable after
  // the filter's ten small changes), and a portion every half minute.
  sensor.setDrift(400, 15, 3);
  sensor.setSteps(30, 2000, 75);
}

std::size_t AddressedSensor::requestLength(const Bytes& buffered) const { return frameLength(buffered); }

std::size_t AddressedSensor::frameLength(const Bytes& buffered) {
  // The probe is "0x31 0xFF + CRC-8", with no command byte.
  if (buffered.size() < 3 || buffered[0] != kRequestLead) return 0;
  // The probe is compared first because its third byte is a CRC-8, which command() would take for
  // a command code.
  if (Bytes(buffered.begin(), buffered.begin() + 3) == addressed::probeFrame()) return kProbeLength;
  const Command* c = command(buffered[2]);
  return c ? c->length : 0;
}

}  // namespace tavrin::sim
