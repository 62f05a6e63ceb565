// Addressed sensors: status poll, form fill, settings write and calibration commands.
#pragma once

#include <cstdint>
#include <string>

#include "protocol/driver.h"

namespace tavrin::addressed {

class AddressedDriver : public SensorDriver {
 public:
  using SensorDriver::SensorDriver;
  void status() override;
  void establishParameter(ByteView reply) override;
  void F2() override;
  void FullCurrent() override;
  void EmptyCurrent() override;
  void Fullforced() override;
  void Emptyforced() override;

 protected:
  void display(ByteView reply) override;

 private:
  struct Calibration;

  uint8_t address() const;
  // The address change after a settings write.
  void changeAddress();
  // Sends a calibration command, shows its banners and discards its reply.
  void calibrate(const Calibration& c);
};

}  // namespace tavrin::addressed
