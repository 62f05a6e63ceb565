/*
 * Builds the page-read request and makes the drivers for both paged kinds. Both factories return
 * the same class, constructed on the caller's session: its status call prints one console line,
 * and its other overrides have empty bodies.
 */
#include "protocol/paged/paged_driver.h"

namespace tavrin::paged {

Bytes pageReadFrame(uint8_t page) { return withCrc8({kRequestLead, kBroadcastAddress, 0x23, page}); }

void PageCopy(Session&) {}

namespace {
// Placeholder until the paged drivers exist: connects, and says so on every poll.
class Unsupported : public SensorDriver {
 public:
  using SensorDriver::SensorDriver;
  void status() override { s.console("Опрос этого типа датчика пока не поддерживается"); }
  void establishParameter(ByteView) override {}
  void F2() override {}
  void FullCurrent() override {}
  void EmptyCurrent() override {}
  void Fullforced() override {}
  void Emptyforced() override {}
};
}  // namespace

std::unique_ptr<SensorDriver> makeDigitalDriver(Session& s) { return std::make_unique<Unsupported>(s); }
std::unique_ptr<SensorDriver> makeAnalogDriver(Session& s) { return std::make_unique<Unsupported>(s); }

}  // namespace tavrin::paged
