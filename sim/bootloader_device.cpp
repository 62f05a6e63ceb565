// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/bootloader_device.h"

#include <algorithm>
#include <utility>

#include "protocol/bootloader/frames.h"

namespace tavrin::sim {

using namespace tavrin::bootloader;

// Adds a bootloader to the addressed sensor, driven by state_, which decides both how many bytes
// make up a request and who answers it. In Application the base class answers; in WaitingForSync
// only the sync byte does anything; after that, commands lead to their argument states. A memory
// write takes three requests in order: command, address, data. A refusal at any of them returns to
// Command, so the sequence has to start again. The serving thread runs the handlers with mutex_
// held, and the public methods take the same lock.
BootloaderDevice::BootloaderDevice(uint8_t address, uint8_t firmware)
    : AddressedSensor(address, firmware), flash_(kFlashSize, kErased), options_(kOptionSize, kErased) {}

BootloaderDevice::~BootloaderDevice() { stop(); }

BootloaderDevice::Mode BootloaderDevice::mode() const {
  std::lock_guard lock(mutex_);
  // Waiting for sync already counts as the bootloader.
  return state_ == State::Application ? Mode::Application : Mode::Bootloader;
}

void BootloaderDevice::powerCycle() {
  std::lock_guard lock(mutex_);
  // Only the state changes: memory, the write log and pending refusals stay, and the element count
  // restarts at the next sync.
  state_ = State::WaitingForSync;
}

void BootloaderDevice::setOnSyncWhileRunning(std::function<void()> f) {
  std::lock_guard lock(mutex_);
  onSyncWhileRunning_ = std::move(f);
}

void BootloaderDevice::setEraseTime(std::chrono::microseconds t) {
  std::lock_guard lock(mutex_);
  eraseTime_ = t;
}

void BootloaderDevice::setBlockProgramTime(std::chrono::microseconds t) {
  std::lock_guard lock(mutex_);
  blockProgramTime_ = t;
}

// Elements are the requests after the sync byte, counted from 1. A refusal is noted here and
// played by respond(); the other kinds go to the base class with a matcher. That matcher runs
// before respond() counts the request, hence elements_ + 1.
void BootloaderDevice::faultAtElement(std::size_t k, FaultKind kind, std::chrono::milliseconds delay) {
  if (kind == FaultKind::Nack) {
    std::lock_guard lock(mutex_);
    nackAt_.insert(k);
    return;
  }
  // The matcher runs on the serving thread with mutex_ held, before the request is counted.
  injectFault({kind, 0, delay, [this, k](const Bytes&) {
                 return state_ != State::WaitingForSync && state_ != State::Application && elements_ + 1 == k;
               }});
}

std::size_t BootloaderDevice::elements() const {
  std::lock_guard lock(mutex_);
  return elements_;
}

// Returns a copy, or an empty optional when the range is empty or does not lie wholly within one
// memory.
std::optional<Bytes> BootloaderDevice::memory(uint32_t address, std::size_t n) const {
  std::lock_guard lock(mutex_);
  uint32_t offset = 0;
  const Bytes* mem = region(address, n, &offset);
  if (!mem) return std::nullopt;
  return Bytes(mem->begin() + offset, mem->begin() + offset + static_cast<std::ptrdiff_t>(n));
}

std::vector<BootloaderDevice::Write> BootloaderDevice::writes() const {
  std::lock_guard lock(mutex_);
  return writes_;
}

int BootloaderDevice::erases() const {
  std::lock_guard lock(mutex_);
  return erases_;
}

// ---- serving (mutex_ held) ----------------------------------------------------------

std::size_t BootloaderDevice::requestLength(const Bytes& buffered) const {
  // The cases below read the first byte, so an empty buffer has to leave here.
  if (buffered.empty()) return 0;
  switch (state_) {
    case State::WaitingForSync: return 1;
    // A sync byte again is a request of its own.
    case State::Command: return buffered[0] == kSync ? 1 : kCommandLength;
    // For a sector list the first byte gives the length: 02 announces three codes, so the request
    // is 5 bytes.
    case State::EraseArgument:
      // "0xFF 0x00", or "N + (N + 1) codes + XOR".
      return buffered[0] == kGlobalEraseMark ? kGlobalEraseLength : std::size_t{buffered[0]} + 3;
    case State::WriteAddress: return kAddressFrameLength;
    // The first byte is the count less one, so 7F announces 128 data bytes.
    case State::WriteData: return dataFrameLength(std::size_t{buffered[0]} + 1);
    case State::Application: return AddressedSensor::requestLength(buffered);
  }
  return 0;
}

// Hands over the delay and clears it, so one erase or block write is waited for once.
std::chrono::microseconds BootloaderDevice::takeBusyTime() { return std::exchange(busy_, {}); }

std::optional<Bytes> BootloaderDevice::respond(const Bytes& f) {
  if (state_ == State::Application) {
    // The callback runs with mutex_ held and before the base class sees the frame.
    if (f == Bytes{kSync} && onSyncWhileRunning_) onSyncWhileRunning_();
    return AddressedSensor::respond(f);
  }
  if (state_ == State::WaitingForSync) {
    // Anything but the sync byte is noise on the line until the bootloader has synced.
    if (f != Bytes{kSync}) return std::nullopt;
    state_ = State::Command;
    // The sync byte is not an element itself; the first command after it becomes number 1.
    elements_ = 0;
    return Bytes{kAck};
  }

  ++elements_;
  // Erasing the entry makes the refusal happen once. A repeated request gets a higher number and
  // goes through unless that one is listed too.
  if (nackAt_.erase(elements_) > 0) {
    state_ = State::Command;
    return Bytes{kNack};
  }
  uint8_t reply = kNack;
  // The handlers see the state already reset to Command and move it on only when they accept, so
  // each refusal path can simply return.
  const State was = state_;
  // A refused request drops whatever command it belonged to.
  state_ = State::Command;
  switch (was) {
    case State::Command: reply = onCommand(f); break;
    case State::EraseArgument: reply = onEraseArgument(f); break;
    case State::WriteAddress: reply = onWriteAddress(f); break;
    case State::WriteData: reply = onWriteData(f); break;
    // Both states have returned above; they are listed to keep the switch complete.
    case State::WaitingForSync:
    case State::Application: break;
  }
  return Bytes{reply};
}

uint8_t BootloaderDevice::onCommand(const Bytes& f) {
  // Also a repeated sync byte: the bootloader is synced already and refuses it.
  if (f.size() != kCommandLength || f[1] != complement(f[0])) return kNack;
  switch (f[0]) {
    case kErase: state_ = State::EraseArgument; return kAck;
    case kWriteMemory: state_ = State::WriteAddress; return kAck;
    // The image sends no start address after go: the program starts from its reset vector.
    case kGo: state_ = State::Application; return kAck;
    default: return kNack;
  }
}

uint8_t BootloaderDevice::onEraseArgument(const Bytes& f) {
  if (f.size() == kGlobalEraseLength && f[0] == kGlobalEraseMark) {
    // The global form erases the flash only; the option bytes keep their values.
    if (f[1] != kGlobalEraseCheck) return kNack;
    std::fill(flash_.begin(), flash_.end(), kErased);
  } else {
    // "N + (N + 1) sector codes + XOR of them all".
    if (f.empty() || f[0] == kGlobalEraseMark || f.size() != std::size_t{f[0]} + 3) return kNack;
    // The XOR covers the leading N as well as the codes.
    if (xorOf(ByteView(f.data(), f.size() - 1)) != f.back()) return kNack;
    const ByteView codes(f.data() + 1, f.size() - 2);
    // All codes are checked before the first sector is erased, so a refused list leaves the flash
    // as it was.
    if (std::any_of(codes.begin(), codes.end(), [](uint8_t c) { return c >= kFlashSize / kSectorSize; }))
      return kNack;
    for (const uint8_t c : codes)
      std::fill_n(flash_.begin() + static_cast<std::ptrdiff_t>(c * kSectorSize), kSectorSize, kErased);
  }
  ++erases_;
  // Left for takeBusyTime() to collect; refused requests return before this and add no delay.
  busy_ = eraseTime_;
  return kAck;
}

uint8_t BootloaderDevice::onWriteAddress(const Bytes& f) {
  if (f.size() != kAddressFrameLength || xorOf(ByteView(f.data(), 4)) != f[4]) return kNack;
  const uint32_t address = static_cast<uint32_t>(bytes_to_int(ByteView(f.data(), 4)));
  uint32_t offset = 0;
  // The data length is not known yet, so only the first byte's place is checked; onWriteData()
  // checks the whole range.
  if (!region(address, 1, &offset)) return kNack;
  writeAddress_ = address;
  state_ = State::WriteData;
  return kAck;
}

uint8_t BootloaderDevice::onWriteData(const Bytes& f) {
  // "(N - 1) + data(N) + XOR over both".
  if (f.empty() || f.size() != dataFrameLength(std::size_t{f[0]} + 1)) return kNack;
  if (xorOf(ByteView(f.data(), f.size() - 1)) != f.back()) return kNack;
  const ByteView data(f.data() + 1, f.size() - 2);
  if (data.size() > kMaxWrite) return kNack;
  uint32_t offset = 0;
  // An accepted address may still lie too near the end for this many bytes, and then nothing is
  // written.
  Bytes* mem = region(writeAddress_, data.size(), &offset);
  if (!mem) return kNack;  // runs past the end of its memory
  std::copy(data.begin(), data.end(), mem->begin() + offset);
  // Only accepted blocks are logged, in order of arrival.
  writes_.push_back({writeAddress_, Bytes(data.begin(), data.end())});
  busy_ = blockProgramTime_;
  return kAck;
}

// Finds the memory that holds all n bytes and sets the offset only on success.
const Bytes* BootloaderDevice::region(uint32_t address, std::size_t n, uint32_t* offset) const {
  const auto inside = [&](uint32_t start, uint32_t size) {
    // Compares by subtraction, since address + n could wrap round. With 100 bytes of memory,
    // offset 90 and n 20, only 10 are left and the range is refused.
    return address >= start && address - start <= size && n <= size - (address - start);
  };
  if (n == 0) return nullptr;
  if (inside(kFlashStart, kFlashSize)) {
    *offset = address - kFlashStart;
    return &flash_;
  }
  if (inside(kOptionStart, kOptionSize)) {
    *offset = address - kOptionStart;
    return &options_;
  }
  return nullptr;
}

Bytes* BootloaderDevice::region(uint32_t address, std::size_t n, uint32_t* offset) {
  // The const search does the work; taking const off again is valid because this object is not
  // const here.
  return const_cast<Bytes*>(std::as_const(*this).region(address, n, offset));
}

std::unique_ptr<BootloaderDevice> makeDemoBootloaderDevice() {
  auto device = std::make_unique<BootloaderDevice>(1, 195);
  device->setEraseTime(std::chrono::milliseconds(30));
  device->setBlockProgramTime(std::chrono::milliseconds(6));
  device->setWireTime(true);
  // After go, the same sensor as the Addressed demo: its reading settles after a few polls.
  device->setCnt(150000);
  device->setLevel(1800);
  // Eight status replies bring the level from 1800 to 1920 and CNT from 150000 to 153200, then
  // both hold still.
  device->setDrift(400, 15, 8);
  return device;
}

}  // namespace tavrin::sim
