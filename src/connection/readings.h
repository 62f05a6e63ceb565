// The level bar's scaling and the stabilisation detector, as plain values so that the
// arithmetic can be checked apart from the link.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "protocol/session.h"

namespace tavrin {

// Percentage the level bar shows for a level handed over by a poll. An Addressed sensor's
// level carries +300 in frequency mode and is scaled by its reading range (1: 1..4095,
// 0: 1..1023); every other kind hands over a percentage already. Neither rounded nor
// limited.
double barPercent(SensorKind kind, double level, bool frequencyMode, int progressbarDiapazon);

// Counts consecutive small changes of CNT. Values carry over between connections.
class Stabilizer {
 public:
  // Feeds the CNT of an accepted reading; returns the banner state to show, if any:
  // Stabilizing on a jump of 100 or more, Stabilized on the threshold-th small change in
  // a row.
  std::optional<Banner> feed(uint32_t cnt, std::string_view filter);

 private:
  long long cntstab_ = 0;
  int count_ = 0;
};

}  // namespace tavrin
