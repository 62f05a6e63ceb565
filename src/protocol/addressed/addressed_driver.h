// SPDX-License-Identifier: GPL-3.0-or-later
// Addressed sensors: status poll, settings read, settings write and calibration commands.
#pragma once

#include <cstdint>
#include <string>

#include "protocol/addressed/settings.h"
#include "protocol/driver.h"

namespace tavrin::addressed {

class AddressedDriver : public SensorDriver {
 public:
  using SensorDriver::SensorDriver;
  PollResult status() override;
  std::optional<SensorSettings> establishParameter(ByteView reply) override;
  WriteResult F2(const SensorSettings& wanted) override;
  WriteResult FullCurrent() override;
  WriteResult EmptyCurrent() override;
  WriteResult Fullforced(long long point) override;
  WriteResult Emptyforced(long long point) override;

 private:
  struct Calibration;

  uint8_t address() const;
  // The reading of an accepted status record.
  Reading readingOf(ByteView reply);
  // Keeps what a refill reported; a byte outside its table leaves the value known before.
  void remember(const Settings& reported);
  // A settings write the sensor echoed: it holds `flags` and the rest of `wanted` now.
  WriteResult tookSettings(const FlagSettings& flags, const Settings& wanted);
  // The address change to `wanted` after a settings write.
  Outcome changeAddress(uint64_t wanted);
  // Asks at `wanted`, when it is a new address: a sensor answering there refuses the write
  // (shown and told). Nothing when the write may go on.
  std::optional<Outcome> refuseTakenAddress(uint64_t wanted);
  // Sends a calibration command (with `point` for a forced one), reports its steps and
  // discards its reply.
  WriteResult calibrate(const Calibration& c, std::optional<long long> point = std::nullopt);

  // The settings the sensor last reported or took; none before its first refill. Its output
  // (frequency: the level carries +300) and reading range decode its readings; the range is
  // 1..4095 until told otherwise.
  std::optional<Settings> reported_;
};

}  // namespace tavrin::addressed
