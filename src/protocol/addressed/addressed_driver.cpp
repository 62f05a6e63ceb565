#include "protocol/addressed/addressed_driver.h"

#include "protocol/addressed/frames.h"

namespace tavrin::addressed {

// Placeholder: only the status exchange, so that a connection can be made.
void AddressedDriver::status() {
  const Bytes adr = s.messageAdr();
  auto reply = s.exchange(queryFrame(adr.empty() ? 0 : adr[0], kStatus), kStatusReplyLength);
  if (!reply || reply->empty()) {
    s.Nondata();
    return;
  }
  s.console("status answer = " + toHex(*reply));
}
void AddressedDriver::establishParameter(ByteView) {}
void AddressedDriver::display(ByteView) {}
void AddressedDriver::F2() {}
void AddressedDriver::FullCurrent() {}
void AddressedDriver::EmptyCurrent() {}
void AddressedDriver::Fullforced() {}
void AddressedDriver::Emptyforced() {}

}  // namespace tavrin::addressed
