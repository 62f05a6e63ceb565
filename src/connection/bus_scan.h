// SPDX-License-Identifier: GPL-3.0-or-later
// The bus scan: every Addressed sensor on a shared line, found by asking each address of a
// range for its version, one address at a time, and polling each sensor that answers once.
// It runs as an exclusive job (find, the port-list refresh and a restore wait for it), ends a
// connection the polling worker holds before it starts, and leaves no sensor connected.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "connection/job.h"
#include "protocol/results.h"

namespace tavrin {

inline constexpr const char* kBusScanJobName = "поиск датчиков на шине";

struct BusScanOptions {
  int from = 1;
  int to = 254;
  // Silence after the version reply's wire time before an address counts as silent. A USB
  // adapter that holds bytes back needs more.
  std::chrono::milliseconds margin{12};
  // How many times an address that stays silent is asked: the first pass over the range,
  // then each further pass over the addresses still silent. One lost reply must not make a
  // sensor vanish from the list.
  int passes = 2;
};

struct FoundSensor {
  uint8_t address = 0;
  uint8_t firmware = 0;
  std::optional<Reading> reading;  // its status poll, when that came whole
};

// How a scan ended: Done (the whole range was asked), Stopped (the technician stopped it),
// NoPort (no port to scan), PortUnopened (the port did not open, why in the outcome),
// PortFailed (the line went away) or Closing (the program is closing).
struct BusScanResult {
  Outcome outcome = Outcome::Done;
  std::string port;
  std::vector<FoundSensor> found;
  // Addresses whose answers came damaged twice: noise, or two sensors at one address.
  std::vector<uint8_t> noisy;
  // A paged sensor answered its probe: it answers every request at the broadcast address, so
  // it cannot share the line with others.
  bool pagedSensor = false;
  // Addresses that never answered, and the passes made over them.
  std::vector<uint8_t> silent;
  int passes = 0;
};

// What a scan reports while it runs and when it ends, on the link thread; each optional.
struct BusScanWatch {
  std::function<void(int address, int from, int to)> progress;  // before each address
  std::function<void(const FoundSensor&)> found;
  std::function<void(uint8_t address)> noise;
  std::function<void(const BusScanResult&)> ended;
};

// How long to wait for a reply of `replyBytes` to a request of `requestBytes`: both their wire
// times at `baud` (10 bits a byte) plus `margin`.
std::chrono::milliseconds replyWindow(std::size_t requestBytes, std::size_t replyBytes, int baud,
                                      std::chrono::milliseconds margin);
// The silence window of one address: the version query and its 10-byte reply.
std::chrono::milliseconds scanWindow(int baud, std::chrono::milliseconds margin);

// The line to scan when none was chosen: the first of the scan's ports that opens. Empty when
// there is none.
std::string busPort(LinkContext& link);

// The scan on `port`, the one chosen on the service tab (busPort() when empty).
BusScanResult scanBus(LinkContext& link, std::string port, const BusScanOptions& options,
                      const BusScanWatch& watch = {});
Job busScanJob(std::string port, BusScanOptions options, BusScanWatch watch);

}  // namespace tavrin
