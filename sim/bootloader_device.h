// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated Addressed sensor that powers up in its microcontroller's serial bootloader:
// it answers the sync byte, erase (global or by sectors), write memory and go, keeps a
// flash memory that records what was written, and after go runs as the Addressed sensor
// it derives from, so a reconnection after a restore runs end to end.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "sim/addressed_sensor.h"

namespace tavrin::sim {

class BootloaderDevice : public AddressedSensor {
 public:
  // Memory map of the simulated microcontroller: what write memory accepts.
  static constexpr uint32_t kFlashStart = 0x8000;
  static constexpr uint32_t kFlashSize = 0x8000;  // 0x8000..0xFFFF
  static constexpr uint32_t kOptionStart = 0x4800;
  static constexpr uint32_t kOptionSize = 0x80;  // 0x4800..0x487F
  static constexpr uint32_t kSectorSize = 1024;  // unit of the erase by sectors
  static constexpr std::size_t kMaxWrite = 128;  // bytes one write memory may carry
  static constexpr uint8_t kErased = 0x00;       // value of an erased byte

  enum class Mode {
    Bootloader,   // waiting for the sync byte, or for commands after it
    Application,  // after go: the Addressed sensor
  };

  struct Write {
    uint32_t address;
    Bytes data;
  };

  explicit BootloaderDevice(uint8_t address = 1, uint8_t firmware = 195);
  ~BootloaderDevice() override;

  Mode mode() const;
  // Power off and on: back in the bootloader, waiting for the sync byte; memory is kept.
  void powerCycle();
  // Called when the running program hears the bootloader's sync byte: someone is trying a
  // restore, and a real sensor would need switching off and on to listen. Runs on the
  // serving thread with the device's lock held, so it must only hand the news on; an empty
  // function clears it, and once that returns it is no longer called.
  void setOnSyncWhileRunning(std::function<void()> f);

  // Time an erase command, and one write memory, keep the reply waiting.
  void setEraseTime(std::chrono::microseconds t);
  void setBlockProgramTime(std::chrono::microseconds t);

  // Faults at the k-th request after the sync (k from 1; the image's elements in order).
  // Nack: the request is refused and has no effect. Any other kind goes through the line's
  // fault injection (Silence: the request takes effect but no reply comes; HangUp: the
  // line goes away instead of replying; Delay: the reply comes `delay` late; ...).
  void faultAtElement(std::size_t k, FaultKind kind, std::chrono::milliseconds delay = {});

  // Requests received since the last sync.
  std::size_t elements() const;
  // Memory as it stands; empty optional unless [address, address + n) lies inside the
  // flash or inside the option bytes.
  std::optional<Bytes> memory(uint32_t address, std::size_t n) const;
  // Every accepted write memory, in order, and the count of erase commands carried out.
  std::vector<Write> writes() const;
  int erases() const;

 protected:
  std::optional<Bytes> respond(const Bytes& frame) override;
  std::size_t requestLength(const Bytes& buffered) const override;
  std::chrono::microseconds takeBusyTime() override;

 private:
  enum class State {
    WaitingForSync,
    Command,        // expecting "code + complement"
    EraseArgument,  // "0xFF 0x00", or "N + (N + 1) sector codes + XOR"
    WriteAddress,   // "address(4) + XOR"
    WriteData,      // "(N - 1) + data(N) + XOR"
    Application,
  };

  // Handlers on the serving thread, mutex_ held; each returns the reply byte.
  uint8_t onCommand(const Bytes& f);
  uint8_t onEraseArgument(const Bytes& f);
  uint8_t onWriteAddress(const Bytes& f);
  uint8_t onWriteData(const Bytes& f);
  // The memory that holds [address, address + n) whole, or nullptr.
  Bytes* region(uint32_t address, std::size_t n, uint32_t* offset);
  const Bytes* region(uint32_t address, std::size_t n, uint32_t* offset) const;

  State state_ = State::WaitingForSync;
  Bytes flash_;
  Bytes options_;
  uint32_t writeAddress_ = 0;
  std::size_t elements_ = 0;
  std::set<std::size_t> nackAt_;
  std::vector<Write> writes_;
  int erases_ = 0;
  std::chrono::microseconds eraseTime_{std::chrono::milliseconds(2)};
  std::chrono::microseconds blockProgramTime_{std::chrono::microseconds(500)};
  std::chrono::microseconds busy_{0};
  std::function<void()> onSyncWhileRunning_;
};

// The demo: erase and programming take about what they take on the real part, and wire
// time is on, so the bar of a restore visibly fills; after go the demo Addressed sensor.
std::unique_ptr<BootloaderDevice> makeDemoBootloaderDevice();

}  // namespace tavrin::sim
