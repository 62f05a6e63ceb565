// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/paged_sensor.h"

#include <algorithm>
#include <array>

#include "protocol/paged/pages.h"

namespace tavrin::sim {

namespace paged = tavrin::paged;

namespace {
// Simulates a sensor whose settings live in numbered pages, in a digital and an analog variant.
// respond() drops frames sent at another rate, takes an 8-byte frame as the password, and passes
// the rest by command to a page read, a page write, a data read or the final command. The right
// password allows one write to page 1 or 3, and the final command locks them again. The public
// setters and getters lock mutex_; respond() and its helpers use the same state without locking,
// so they count on the caller holding it.
constexpr std::size_t kPasswordLength = 8;
constexpr uint8_t kDataCommandEcho = 0x06;
constexpr std::array<uint8_t, 2> kPasswordRefused = {'N', 'O'};

// Page byte index of a frame position.
std::size_t at(std::size_t pos) { return pos - paged::kPageStart; }

// The paged:: positions count from the start of a whole frame, so the multi-byte fields are put
// into a scratch frame and the page is then cut out of it, without the header and the CRC-8.
Bytes digitalConfig() {
  Bytes p(paged::kPageLength, 0x00);
  p[at(paged::kDigital.address)] = 1;
  p[at(paged::kDigital.baudCode)] = 7;  // 19200
  p[at(paged::kDigital.genType)] = 0;
  p[at(paged::kDigital.genInterval)] = 1;
  p[at(paged::kDigital.filter)] = 20;
  Bytes frame(paged::kPageFrameLength, 0x00);
  std::copy(p.begin(), p.end(), frame.begin() + paged::kPageStart);
  putU16le(frame, paged::kDigital.minReading, 0);
  putU16le(frame, paged::kDigital.maxReading, 4095);
  putU24le(frame, paged::kDigital.empty, 20000);
  putU24le(frame, paged::kDigital.full, 60000);
  for (const auto& f : paged::kDigitalTail) frame[f.pos] = f.value;
  return Bytes(frame.begin() + paged::kPageStart, frame.begin() + paged::kPageCrcByte);
}

Bytes analogConfig() {
  Bytes frame(paged::kPageFrameLength, 0x00);
  for (const auto& f : paged::kAnalogFixed) frame[f.pos] = f.value;
  for (const auto& f : paged::kAnalogF2Fixed) frame[f.pos] = f.value;
  frame[paged::kAnalog.filter] = 20;
  putU24le(frame, paged::kAnalog.empty, 1000);
  putU24le(frame, paged::kAnalog.full, 50000);
  frame[paged::kAnalog.outputType] = 10;
  putU16le(frame, paged::kAnalog.analogMin, 819);
  putU16le(frame, paged::kAnalog.analogMax, 4095);
  putU16le(frame, paged::kAnalog.freqMin, 30);
  putU16le(frame, paged::kAnalog.freqMax, 2000);
  // Computed after the content fields are filled in, over the same range pageWrite() checks, and
  // stored low byte first: 0x1234 goes in as 0x34, 0x12.
  const uint16_t crc = crcb(ByteView(frame).subspan(paged::kPageStart, paged::kAnalog.contentEnd - paged::kPageStart));
  frame[paged::kAnalog.crc16] = static_cast<uint8_t>(crc & 0xFF);
  frame[paged::kAnalog.crc16 + 1] = static_cast<uint8_t>(crc >> 8);
  return Bytes(frame.begin() + paged::kPageStart, frame.begin() + paged::kPageCrcByte);
}
}  // namespace

PagedSensor::PagedSensor(Variant variant) : variant_(variant) {
  const bool digital = variant == Variant::Digital;
  pages_[0] = Bytes(paged::kPageLength, 0x00);
  pages_[0][0] = digital ? paged::kKindDigital : paged::kKindAnalog;
  pages_[1] = Bytes(paged::kPageLength);
  // A filler that does not repeat within the page (0x11, 0x18, 0x1F, ...), so a byte read from the
  // wrong position shows.
  for (std::size_t i = 0; i < paged::kPageLength; ++i) pages_[1][i] = static_cast<uint8_t>(0x11 + 7 * i);
  pages_[3] = digital ? digitalConfig() : analogConfig();
  pages_[2] = pages_[3];
  if (!digital) {
    // Page 2 of the analog variant differs from page 3 after position 33.
    std::fill(pages_[2].begin() + at(paged::kAnalog.sharedEnd), pages_[2].end(), 0x00);
  }
}

// Stops serving here, while the pages and the overrides the serving thread uses still exist; in
// the base destructor they would be gone.
PagedSensor::~PagedSensor() { stop(); }

void PagedSensor::setCnt(uint32_t cnt) {
  std::lock_guard lock(mutex_);
  // Bits above the mask are cut off, whereas pour() stops at the limit.
  cnt_ = cnt & paged::kU24Max;
}

void PagedSensor::setLevel(uint16_t level) {
  std::lock_guard lock(mutex_);
  level_ = level;
}

void PagedSensor::setTemperature(uint8_t celsius) {
  std::lock_guard lock(mutex_);
  temperature_ = celsius;
}

void PagedSensor::setFollowsCalibration(bool on) {
  std::lock_guard lock(mutex_);
  followsCalibration_ = on;
}

void PagedSensor::pour(int32_t cntStep) {
  std::lock_guard lock(mutex_);
  // Summed in 64 bits so that a draw below zero does not wrap: CNT 100 with a step of -500 gives
  // 0.
  cnt_ = static_cast<uint32_t>(std::clamp<int64_t>(int64_t{cnt_} + cntStep, 0, paged::kU24Max));
}

// Maps CNT linearly from the calibration points of page 3 to its reading range, dropping the
// fraction. With 20000..60000 and 0..4095, CNT 41250 gives 21250 * 4095 / 40000 = 2175; CNT 70000
// gives 5118, clamped to 4095.
uint16_t PagedSensor::calibratedLevel() const {
  const Bytes& p = pages_[3];
  const int64_t lo = u16le(p, at(paged::kDigital.minReading)), hi = u16le(p, at(paged::kDigital.maxReading));
  const int64_t empty = u24le(p, at(paged::kDigital.empty)), full = u24le(p, at(paged::kDigital.full));
  // Without a usable span the level is a step, the maximum from full upwards and the minimum
  // below. This also keeps the division from meeting zero and std::clamp from getting its bounds
  // reversed.
  if (full <= empty || hi < lo) return static_cast<uint16_t>(cnt_ >= full ? hi : lo);
  const int64_t level = lo + (int64_t{cnt_} - empty) * (hi - lo) / (full - empty);
  return static_cast<uint16_t>(std::clamp(level, lo, hi));
}

void PagedSensor::setPassword(std::string password) {
  std::lock_guard lock(mutex_);
  password_ = std::move(password);
}

Bytes PagedSensor::page(int n) const {
  std::lock_guard lock(mutex_);
  return pages_[n];
}

void PagedSensor::setPage(int n, const Bytes& bytes) {
  std::lock_guard lock(mutex_);
  pages_[n] = bytes;
  // Pads with zeros or cuts to the page length; pageReply() copies the whole stored page into a
  // reply of fixed size, so a longer one would run past its end.
  pages_[n].resize(paged::kPageLength);
}

// Here and in the accessors below, pos is a frame position, as the paged:: constants are, and at()
// turns it into a page index. Nothing checks the range, so pos must not lie before kPageStart.
void PagedSensor::setByte(int page, std::size_t pos, uint8_t value) {
  std::lock_guard lock(mutex_);
  pages_[page][at(pos)] = value;
}

void PagedSensor::setU16(int page, std::size_t pos, uint16_t value) {
  std::lock_guard lock(mutex_);
  putU16le(pages_[page], at(pos), value);
}

void PagedSensor::setU24(int page, std::size_t pos, uint32_t value) {
  std::lock_guard lock(mutex_);
  putU24le(pages_[page], at(pos), value);
}

uint8_t PagedSensor::byteAt(int page, std::size_t pos) const {
  std::lock_guard lock(mutex_);
  return pages_[page][at(pos)];
}

uint16_t PagedSensor::u16At(int page, std::size_t pos) const {
  std::lock_guard lock(mutex_);
  return u16le(pages_[page], at(pos));
}

uint32_t PagedSensor::u24At(int page, std::size_t pos) const {
  std::lock_guard lock(mutex_);
  return u24le(pages_[page], at(pos));
}

int PagedSensor::baud() const {
  std::lock_guard lock(mutex_);
  return baud_;
}

int PagedSensor::writesAccepted(int page) const {
  std::lock_guard lock(mutex_);
  return writes_[page];
}

Bytes PagedSensor::pageReply(int n) const {
  Bytes reply(paged::kPageCrcByte);
  reply[0] = kReplyLead;
  reply[1] = kBroadcastAddress;
  reply[2] = paged::kPageRead;
  reply[paged::kPageNumberByte] = static_cast<uint8_t>(n);
  std::copy(pages_[n].begin(), pages_[n].end(), reply.begin() + paged::kPageStart);
  // The live CNT goes into the reply only; the stored page 2, which page() returns, keeps its own
  // bytes.
  if (n == 2) {
    const std::size_t cntPos = variant_ == Variant::Digital ? paged::kDigital.cnt : paged::kAnalog.cnt;
    putU24le(reply, cntPos, cnt_);
  }
  return withCrc8(std::move(reply));
}

// Returns the acknowledgement, or nullopt, which leaves the request unanswered, when the write is
// refused. Page 0 cannot be written, and page 2 needs no password.
std::optional<Bytes> PagedSensor::pageWrite(const Bytes& frame) {
  const int n = frame[paged::kPageNumberByte];
  if (n < 1 || n >= kPages) return std::nullopt;
  // Pages 1 and 3 take a write only right after the password; each such write uses it up.
  if (n != 2) {
    if (!unlocked_) return std::nullopt;
    // Cleared before the CRC-16 check below, so an analog page 3 write that fails it uses up the
    // password too.
    unlocked_ = false;
  }
  const bool digital = variant_ == Variant::Digital;
  if (!digital && n == 3) {
    const ByteView content = ByteView(frame).subspan(paged::kPageStart, paged::kAnalog.contentEnd - paged::kPageStart);
    const uint16_t crc = crcb(content);
    if (frame[paged::kAnalog.crc16] != (crc & 0xFF) || frame[paged::kAnalog.crc16 + 1] != (crc >> 8))
      return std::nullopt;
  }
  pages_[n].assign(frame.begin() + paged::kPageStart, frame.begin() + paged::kPageCrcByte);
  ++writes_[n];
  // A baud code missing from the table leaves the rate as it was, though the page is stored.
  if (digital && n == 3) {
    // The new rate holds from the next frame on; this answer still goes at the old one.
    if (auto rate = paged::valueOf(paged::kBaudCodes, frame[paged::kDigital.baudCode])) baud_ = *rate;
  }
  return withCrc8({kReplyLead, kBroadcastAddress, paged::kPageWrite, static_cast<uint8_t>(n)});
}

std::optional<Bytes> PagedSensor::respond(const Bytes& frame) {
  // Sent at another rate, the bytes arrive as noise.
  if (lineBaud() != baud_) return std::nullopt;

  // Length alone marks a password, which works because the commands are 4, 5 or 69 bytes long; a
  // new command of 8 bytes would be taken for one.
  if (frame.size() == kPasswordLength) {
    // The four-iterator form compares lengths as well, so a password_ that is not 8 characters
    // long never matches. A wrong password also withdraws an earlier unlock.
    unlocked_ = std::equal(frame.begin(), frame.end(), password_.begin(), password_.end());
    const auto& answer = unlocked_ ? paged::kPasswordOk : kPasswordRefused;
    return Bytes(answer.begin(), answer.end());
  }
  // A request of its command's length, with its CRC-8 right.
  if (frame.size() != requestLength(frame) || !crc8At(frame, frame.size() - 1)) return std::nullopt;

  // For the page commands frame[3] is the page number; in the 4-byte commands it is the CRC-8
  // itself.
  const uint8_t command = frame[2];
  if (command == paged::kPageRead && frame[3] < kPages) return pageReply(frame[3]);
  if (command == paged::kPageWrite) return pageWrite(frame);
  if (command == paged::kDataRead && variant_ == Variant::Digital) {
    // Overwrites level_, so while this is on a value from setLevel() lasts only until the next
    // data read.
    if (followsCalibration_) level_ = calibratedLevel();
    Bytes record{kReplyLead, pages_[2][at(paged::kDigital.address)], kDataCommandEcho, temperature_, 0, 0, 0, 0};
    putU16le(record, paged::kRecordLevel, level_);
    return withCrc8(std::move(record));
  }
  if (command == paged::kFinal) {
    unlocked_ = false;
    // Only the part before sharedEnd is copied; the rest of page 2 keeps its own content.
    if (variant_ == Variant::Analog) {
      // The stored page 3 becomes the working configuration.
      std::copy(pages_[3].begin(), pages_[3].begin() + at(paged::kAnalog.sharedEnd), pages_[2].begin());
    }
    return withCrc8({kReplyLead, kBroadcastAddress, paged::kFinal, 0x00});
  }
  return std::nullopt;
}

std::unique_ptr<PagedSensor> makeDemoPagedSensor(PagedSensor::Variant variant) {
  auto sensor = std::make_unique<PagedSensor>(variant);
  if (variant == PagedSensor::Variant::Digital) {
    // Reading range 0-4095 over the calibration points 20000-60000.
    sensor->setCnt(41250);
    // With setFollowsCalibration() on, the first data read replaces this with the computed 2175.
    sensor->setLevel(2176);
    sensor->setTemperature(23);
    sensor->setFollowsCalibration(true);
  } else {
    // Between the calibration points 1000 and 50000: 54 %.
    sensor->setCnt(27460);
  }
  return sensor;
}

// 0 is also returned while fewer than 3 bytes have come and the command is unknown. respond()
// checks frames against this length, so a new command has to be given its length here or it goes
// unanswered.
std::size_t PagedSensor::requestLength(const Bytes& buffered) const {
  // "0x31 0xFF + command": data read and final command 4 bytes, page read 5, page write 69.
  // Anything else (the password) ends at the silence after it.
  if (buffered.size() < 3 || buffered[0] != kRequestLead || buffered[1] != kBroadcastAddress) return 0;
  switch (buffered[2]) {
    case paged::kDataRead:
    case paged::kFinal: return 4;
    case paged::kPageRead: return 5;
    case paged::kPageWrite: return paged::kPageFrameLength;
    default: return 0;
  }
}

}  // namespace tavrin::sim
