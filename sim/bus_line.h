// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated RS-485 line with several addressed sensors on it, on one line of its own.
// Every sensor hears every request and answers it as it would alone (so a request to one
// address is answered by the sensor there, and the probe by all of them); answers from
// more than one sensor to the same request overlap on the wire and arrive garbled.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/addressed_sensor.h"

namespace tavrin::sim {

class BusLine : public SimDevice {
 public:
  BusLine();
  ~BusLine() override;

  // Puts one more sensor on the line, set as given and otherwise as a new AddressedSensor
  // is. The sensor is never started on a line of its own: it answers through the line, so
  // faults go to the line (injectFault() here), never to the sensor, and the frames heard
  // are the line's received(). The reference stays valid as long as the line does.
  AddressedSensor& add(uint8_t address, uint8_t firmware, uint16_t level);
  std::size_t size() const;
  // The i-th sensor put on the line, counting from 0 in the order added.
  AddressedSensor& sensor(std::size_t i);
  // The first sensor now at `address` (a sensor told a new address moves there); nullptr
  // when none is.
  AddressedSensor* sensorAt(uint8_t address);

 protected:
  std::optional<Bytes> respond(const Bytes& frame) override;
  std::size_t requestLength(const Bytes& buffered) const override;

 private:
  std::vector<std::unique_ptr<AddressedSensor>> sensors_;  // guarded by mutex_
};

// What the program reads when several sensors answer at once: the answers OR-ed together
// byte by byte over the longest. Where that would leave a byte equal to the CRC-8 of the
// bytes before it, the byte is spoiled too, so no garbled answer passes a check by chance;
// one answer comes through untouched, and a one-byte combination (the probe's) is just
// another byte.
Bytes overlap(const std::vector<Bytes>& answers);

// The demo line: a sensor at each address, firmware 195, levels 1000, 2000, 3000, 4000
// in turn, each moving like the demo sensor does.
std::unique_ptr<BusLine> makeDemoBusLine(const std::vector<uint8_t>& addresses = {3, 17, 200});

}  // namespace tavrin::sim
