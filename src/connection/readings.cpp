#include "connection/readings.h"

#include <array>

#include "protocol/addressed/records.h"
#include "protocol/form_fields.h"

namespace tavrin {

double barPercent(SensorKind kind, double level, bool frequencyMode, int progressbarDiapazon) {
  if (kind != SensorKind::Addressed) return level;
  const double x = frequencyMode ? level - addressed::kFrequencyLevelOffset : level;
  return progressbarDiapazon == 1 ? x / 40.95 : x / 10.24;
}

std::optional<Banner> Stabilizer::feed(uint32_t cnt, std::string_view filter) {
  std::optional<Banner> banner;
  const long long d = cntstab_ - static_cast<long long>(cnt);
  cntstab_ = cnt;
  if (d > -100 && d < 100) {
    ++count_;
  } else {
    count_ = 0;
    banner = Banner::Stabilizing;
  }
  // Polls in a row that count as stable, by filter level (strongest first).
  static constexpr std::array<int, 4> kThresholds = {10, 9, 8, 7};
  int threshold = kThresholds[0];
  for (std::size_t i = 0; i < kFilterTexts.size(); ++i)
    if (filter == kFilterTexts[i]) threshold = kThresholds[i];
  if (count_ == threshold) banner = Banner::Stabilized;
  return banner;
}

}  // namespace tavrin
