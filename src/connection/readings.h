// SPDX-License-Identifier: GPL-3.0-or-later
// The stabilisation detector, as a plain value so that its counting can be checked apart
// from the link.
#pragma once

#include <cstdint>
#include <string_view>

#include "protocol/results.h"

namespace tavrin {

// Counts consecutive small changes of CNT. Values carry over between connections.
class Stabilizer {
 public:
  // Feeds the CNT of an accepted reading: Jumped on a change of 100 or more, Settled on the
  // threshold-th small change in a row (the threshold by filter level).
  Settling feed(uint32_t cnt, std::string_view filter);
  // Settled and not jumped since.
  bool stable() const { return stable_; }

 private:
  long long cntstab_ = 0;
  int count_ = 0;
  bool stable_ = false;
};

}  // namespace tavrin
