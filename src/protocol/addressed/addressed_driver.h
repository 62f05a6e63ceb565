// Addressed sensors: status poll, form fill, settings write and calibration commands.
#pragma once

#include <cstdint>
#include <string>

#include "protocol/driver.h"

namespace tavrin::addressed {

class AddressedDriver : public SensorDriver {
 public:
  using SensorDriver::SensorDriver;
  Outcome status() override;
  void establishParameter(ByteView reply) override;
  Outcome F2() override;
  Outcome FullCurrent() override;
  Outcome EmptyCurrent() override;
  Outcome Fullforced() override;
  Outcome Emptyforced() override;

 protected:
  void display(ByteView reply) override;

 private:
  struct Calibration;

  uint8_t address() const;
  // The address change after a settings write.
  Outcome changeAddress();
  // Sends a calibration command, shows its banners and discards its reply.
  Outcome calibrate(const Calibration& c);
};

}  // namespace tavrin::addressed
