// SPDX-License-Identifier: GPL-3.0-or-later
// What the link is doing, as one value: read from any thread, changed only through the
// transitions named below, each a single atomic step.
#pragma once

#include <atomic>
#include <cstdint>

namespace tavrin {

// Where a restore stands, for the window: a wait for the bootloader may be ended by the
// technician (a second press of the restore button), and closing while the image is sent
// is asked about first.
enum class RestorePhase : std::uint8_t { None, WaitingForBootloader, SendingImage };

class LinkState {
 public:
  // The link thread runs jobs until shutdown asks it to close, then leaves its loop.
  enum class Life : std::uint8_t { Running, Closing, Ended };
  // What holds the port for itself: an exclusive job (the restore, a bus scan) waiting or
  // running, and where a running restore stands.
  enum class Hold : std::uint8_t { None, Exclusive, WaitingForBootloader, SendingImage };

  // Four bytes aligned as one word, so that every compiler changes it without a lock.
  struct alignas(4) Value {
    Life life = Life::Running;
    bool searching = false;  // a search was asked for and has not ended
    Hold hold = Hold::None;
    bool stopAsked = false;  // the exclusive job is asked to stop (its bootloader wait, a bus scan)
  };

  Value now() const { return value_.load(); }
  // From shutdown's request on.
  bool closing() const { return now().life != Life::Running; }
  bool ended() const { return now().life == Life::Ended; }
  bool searching() const { return now().searching; }
  bool exclusiveHeld() const { return now().hold != Hold::None; }
  RestorePhase restorePhase() const { return phaseOf(now().hold); }

  void beginClosing() {
    update([](Value& v) { v.life = Life::Closing; });
  }
  // The last step of the link thread: everything it wrote happened before this.
  void markEnded() {
    update([](Value& v) { v.life = Life::Ended; });
  }
  // False when a search is already on.
  bool beginSearch() {
    return !update([](Value& v) { v.searching = true; }).searching;
  }
  void endSearch() {
    update([](Value& v) { v.searching = false; });
  }
  void holdExclusive() {
    update([](Value& v) {
      if (v.hold == Hold::None) v.hold = Hold::Exclusive;
    });
  }
  // An exclusive job has ended; `anotherWaits` keeps the hold for the next. A stop asked of
  // the ended job never reaches the next one.
  void exclusiveEnded(bool anotherWaits) {
    update([anotherWaits](Value& v) {
      v.hold = anotherWaits ? Hold::Exclusive : Hold::None;
      v.stopAsked = false;
    });
  }
  void enterRestorePhase(RestorePhase phase) {
    update([phase](Value& v) {
      v.hold = holdOf(phase);
      // A request made while nothing waited must not end a later wait.
      if (phase == RestorePhase::WaitingForBootloader) v.stopAsked = false;
    });
  }
  // False when no restore is waiting for the bootloader.
  bool askToEndBootloaderWait() {
    const Value before = update([](Value& v) {
      if (v.hold == Hold::WaitingForBootloader) v.stopAsked = true;
    });
    return before.hold == Hold::WaitingForBootloader;
  }
  void askToStopBusScan() {
    update([](Value& v) { v.stopAsked = true; });
  }
  // True once per request to stop.
  bool takeStopRequest() {
    return update([](Value& v) { v.stopAsked = false; }).stopAsked;
  }

 private:
  static Hold holdOf(RestorePhase phase) {
    switch (phase) {
      case RestorePhase::WaitingForBootloader: return Hold::WaitingForBootloader;
      case RestorePhase::SendingImage: return Hold::SendingImage;
      case RestorePhase::None: break;
    }
    return Hold::Exclusive;
  }
  static RestorePhase phaseOf(Hold hold) {
    switch (hold) {
      case Hold::WaitingForBootloader: return RestorePhase::WaitingForBootloader;
      case Hold::SendingImage: return RestorePhase::SendingImage;
      case Hold::None:
      case Hold::Exclusive: break;
    }
    return RestorePhase::None;
  }
  // Applies `change` as one step; returns the value before it.
  template <class Change>
  Value update(Change change) {
    Value before = value_.load();
    Value after;
    do {
      after = before;
      change(after);
    } while (!value_.compare_exchange_weak(before, after));
    return before;
  }

  // Four bytes without padding, so the whole value is compared and swapped at once.
  static_assert(sizeof(Value) == 4);
  static_assert(std::atomic<Value>::is_always_lock_free);
  std::atomic<Value> value_{};
};

}  // namespace tavrin
