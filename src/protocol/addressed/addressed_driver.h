// SPDX-License-Identifier: GPL-3.0-or-later
// Addressed sensors: status poll, settings read, settings write and calibration commands.
#pragma once

#include <cstdint>
#include <string>

#include "protocol/driver.h"

namespace tavrin::addressed {

class AddressedDriver : public SensorDriver {
 public:
  using SensorDriver::SensorDriver;
  PollResult status() override;
  std::optional<SensorSettings> establishParameter(ByteView reply) override;
  WriteResult F2() override;
  WriteResult FullCurrent() override;
  WriteResult EmptyCurrent() override;
  WriteResult Fullforced() override;
  WriteResult Emptyforced() override;

 private:
  struct Calibration;

  uint8_t address() const;
  // The reading of an accepted status record.
  Reading readingOf(ByteView reply);
  // The address change after a settings write.
  Outcome changeAddress();
  // Asks the address the form gives, when it is a new one: a sensor answering there refuses
  // the write (shown and told). Nothing when the write may go on.
  std::optional<Outcome> refuseTakenAddress();
  // Sends a calibration command, reports its steps and discards its reply.
  WriteResult calibrate(const Calibration& c);

  // The level bar's reading range (1: 1..4095, 0: 1..1023), as the last refill reported it.
  int readingRange_ = 1;
};

}  // namespace tavrin::addressed
