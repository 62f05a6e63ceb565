// SPDX-License-Identifier: GPL-3.0-or-later
// One figure for the table bench/run prints: what was measured, the limit it is held
// against (the physical limit, or the goal itself where there is none), and the goal for the
// ratio. The human-readable lines of each benchmark stay as they are.
#pragma once

#include <cstdio>

namespace tavrin::bench {

inline void figure(const char* name, double value, double limit, const char* unit, double goal) {
  std::printf("FIGURE\t%s\t%.3f\t%.3f\t%s\t%.4f\t%.3f\n", name, value, limit, unit, limit > 0 ? value / limit : 0.0,
              goal);
  std::fflush(stdout);
}

}  // namespace tavrin::bench
