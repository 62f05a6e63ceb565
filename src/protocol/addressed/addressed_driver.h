// Addressed sensors: status poll, form fill, settings write and calibration commands.
#pragma once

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
};

}  // namespace tavrin::addressed
