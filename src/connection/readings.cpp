// SPDX-License-Identifier: GPL-3.0-or-later
#include "connection/readings.h"

#include <array>

#include "protocol/form_fields.h"

namespace tavrin {

Settling Stabilizer::feed(uint32_t cnt, std::string_view filter) {
  Settling settling = Settling::Unchanged;
  const long long d = cntstab_ - static_cast<long long>(cnt);
  cntstab_ = cnt;
  if (d > -100 && d < 100) {
    ++count_;
  } else {
    count_ = 0;
    settling = Settling::Jumped;
    stable_ = false;
  }
  // Polls in a row that count as stable, by filter level (strongest first).
  static constexpr std::array<int, 4> kThresholds = {10, 9, 8, 7};
  int threshold = kThresholds[0];
  for (std::size_t i = 0; i < kFilterTexts.size(); ++i)
    if (filter == kFilterTexts[i]) threshold = kThresholds[i];
  if (count_ == threshold) {
    settling = Settling::Settled;
    stable_ = true;
  }
  return settling;
}

}  // namespace tavrin
