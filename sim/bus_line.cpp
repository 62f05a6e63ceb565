// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/bus_line.h"

#include <algorithm>

namespace tavrin::sim {

BusLine::BusLine() = default;

BusLine::~BusLine() { stop(); }

AddressedSensor& BusLine::add(uint8_t address, uint8_t firmware, uint16_t level) {
  auto sensor = std::make_unique<AddressedSensor>(address, firmware);
  sensor->setLevel(level);
  std::lock_guard lock(mutex_);
  sensors_.push_back(std::move(sensor));
  return *sensors_.back();
}

std::size_t BusLine::size() const {
  std::lock_guard lock(mutex_);
  return sensors_.size();
}

AddressedSensor& BusLine::sensor(std::size_t i) {
  std::lock_guard lock(mutex_);
  return *sensors_.at(i);
}

AddressedSensor* BusLine::sensorAt(uint8_t address) {
  // The line's lock, then a sensor's: the serving thread takes them in the same order.
  std::lock_guard lock(mutex_);
  for (auto& s : sensors_)
    if (s->address() == address) return s.get();
  return nullptr;
}

std::optional<Bytes> BusLine::respond(const Bytes& frame) {
  // The sensors do not see the line: it tells them its speed.
  const int baud = lineBaud();
  std::vector<Bytes> answers;
  for (auto& s : sensors_) {
    auto a = s->answer(frame, baud);
    if (a && !a->empty()) answers.push_back(std::move(*a));
  }
  if (answers.empty()) return std::nullopt;
  return overlap(answers);
}

std::size_t BusLine::requestLength(const Bytes& buffered) const { return AddressedSensor::frameLength(buffered); }

Bytes overlap(const std::vector<Bytes>& answers) {
  if (answers.size() == 1) return answers.front();
  std::size_t longest = 0;
  for (const auto& a : answers) longest = std::max(longest, a.size());
  Bytes out(longest, 0x00);
  for (const auto& a : answers)
    for (std::size_t i = 0; i < a.size(); ++i) out[i] |= a[i];
  // Alike answers OR to a good frame, and others may by chance. Front to back: spoiling a
  // byte changes only the checks that end after it, and those come later in the loop.
  for (std::size_t p = 1; p < out.size(); ++p)
    if (crc8At(out, p)) out[p] ^= 0x01;
  return out;
}

std::unique_ptr<BusLine> makeDemoBusLine(const std::vector<uint8_t>& addresses) {
  auto line = std::make_unique<BusLine>();
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    // Tanks at different fills, so each sensor's reading tells it apart.
    const auto nth = static_cast<uint32_t>(i % 4);
    AddressedSensor& s = line->add(addresses[i], 195, static_cast<uint16_t>(1000 * (nth + 1)));
    s.setCnt(60000 + 90000 * nth);
    moveLikeDemo(s);
  }
  return line;
}

}  // namespace tavrin::sim
