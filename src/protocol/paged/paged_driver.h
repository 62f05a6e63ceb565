// Paged sensors (PagedDigital, PagedAnalog): drivers and the page copy run at discovery.
#pragma once

#include <memory>

#include "protocol/driver.h"

namespace tavrin::paged {

// Page-read request for page n: 0x31 0xFF 0x23 n + CRC-8. Page 0 identifies the kind.
Bytes pageReadFrame(uint8_t page);
inline constexpr std::size_t kPageFrameLength = 69;
// Position of the kind byte (first page byte) in the page-0 reply.
inline constexpr std::size_t kKindByte = 4;
inline constexpr uint8_t kKindAnalog = 0x41;   // 'A'
inline constexpr uint8_t kKindDigital = 0x44;  // 'D'

// Copies page 3 of a PagedDigital sensor into its page 2.
void PageCopy(Session& s);

std::unique_ptr<SensorDriver> makeDigitalDriver(Session& s);
std::unique_ptr<SensorDriver> makeAnalogDriver(Session& s);

}  // namespace tavrin::paged
