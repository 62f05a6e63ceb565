// SPDX-License-Identifier: GPL-3.0-or-later
// The PagedAnalog driver's operations against a sensor and requests the fuzzer plays.
#include "driver_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  return tavrin::fuzz::runDriver(tavrin::SensorKind::PagedAnalog, data, size);
}
