// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/taring.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "protocol/codec.h"
#include "protocol/form_fields.h"
#include "protocol/sensor_family.h"
#include "protocol/text.h"

namespace tavrin {

namespace {

// Range values beyond this (in µA or Hz) are typing errors, and rounding them to a whole
// number would overflow.
constexpr double kLargestOutput = 1e12;
// Readings beyond this are no percentage; below it (max − min) × percent stays exact.
constexpr long long kLargestPercent = 1000;

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string withoutSpaces(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

// (max − min) × percent / 100 rounded, plus min; the range in the output's whole units
// after scaling the typed values by `unitsPerTyped`.
std::optional<long long> analogOutput(long long percent, double unitsPerTyped, std::string_view minText,
                                      std::string_view maxText) {
  const auto lo = realValue(minText);
  const auto hi = realValue(maxText);
  if (!lo || !hi) return std::nullopt;
  const double minScaled = *lo * unitsPerTyped;
  const double maxScaled = *hi * unitsPerTyped;
  if (std::fabs(minScaled) > kLargestOutput || std::fabs(maxScaled) > kLargestOutput) return std::nullopt;
  if (std::llabs(percent) > kLargestPercent) return std::nullopt;
  const long long min = roundHalfEven(minScaled);
  const long long max = roundHalfEven(maxScaled);
  // The product is a whole number well inside a double's exact range, so the division is
  // the one correctly rounded step and an exact half stays one.
  const double span = static_cast<double>((max - min) * percent) / 100.0;
  return roundHalfEven(span) + min;
}

int digitCount(long long v) {
  int d = 1;
  while (v >= 10) {
    v /= 10;
    ++d;
  }
  return d;
}

}  // namespace

TaringMode taringMode(SensorKind kind, std::string_view typeA) {
  const SensorFamily* family = familyOf(kind);
  if (!family || !family->readsOutputPercent) return {};
  return {true, typeA == kTypeFrequency};
}

int baseRun(TaringMode mode) { return mode.analog && !mode.frequency ? kCurrentBaseRun : kBaseRun; }

std::optional<double> realValue(std::string_view text) {
  text = trimmed(text);
  // from_chars takes a minus but no plus.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  double v = 0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, v, std::chars_format::general);
  if (ec != std::errc() || stop != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<long long> currentMicroAmps(long long percent, std::string_view minMilliAmps,
                                          std::string_view maxMilliAmps) {
  return analogOutput(percent, 1000.0, minMilliAmps, maxMilliAmps);
}

std::optional<long long> frequencyHertz(long long percent, std::string_view minHertz, std::string_view maxHertz) {
  return analogOutput(percent, 1.0, minHertz, maxHertz);
}

std::optional<double> graphScale(TaringMode mode, std::string_view maxReading) {
  // These put the top of each output range near x = 178.6 of the 185-px canvas.
  if (mode.analog) return mode.frequency ? 2.0 : 20.0;
  const auto max = realValue(maxReading);
  if (!max) return std::nullopt;
  return *max / 1000.0;
}

std::optional<std::string> taringRow(long long litres, long long level, int baseRun) {
  if (litres < 0 || level < 0 || litres > kLargestRowNumber || level > kLargestRowNumber) return std::nullopt;
  // The level is read back from the row's last six characters: a short level after long
  // litres keeps enough spaces that none of the litres' digits falls among them.
  const int run = std::max({0, baseRun - 2 * (digitCount(litres) - 1), 6 - digitCount(level)});
  return std::to_string(litres) + std::string(static_cast<std::size_t>(run), ' ') + std::to_string(level);
}

std::optional<TaringRowValues> readTaringRow(std::string_view row) {
  constexpr std::size_t kLevelChars = 6;
  if (row.size() <= kLevelChars) return std::nullopt;
  const std::string litres = withoutSpaces(row.substr(0, row.size() - kLevelChars));
  const std::string level = withoutSpaces(row.substr(row.size() - kLevelChars));
  const auto q = digitsValue(litres);
  const auto v = digitsValue(level);
  if (!q || !v) return std::nullopt;
  return TaringRowValues{*q, *v};
}

std::optional<GraphSegment> graphSegment(TaringRowValues from, TaringRowValues to, int rows, double scale) {
  if (scale == 0) return std::nullopt;
  // Levels: 5.6 readings per pixel at scale 1; litres: 5 per pixel up from the bottom.
  return GraphSegment{static_cast<double>(from.level) / 5.6 / scale, 180.0 - static_cast<double>(from.litres) / 5.0,
                      static_cast<double>(to.level) / 5.6 / scale, 180.0 - static_cast<double>(to.litres) / 5.0,
                      rows % 2 != 0 ? kOddSegmentColour : kEvenSegmentColour};
}

bool TaringTable::addFirst(long long level, int baseRun) {
  if (!rows_.empty()) return false;
  auto row = taringRow(0, level, baseRun);
  if (!row) return false;
  rows_.push_back(std::move(*row));
  return true;
}

std::optional<TaringTable::Added> TaringTable::addPortion(long long portion, long long level, int baseRun) {
  if (rows_.empty() || portion < 0) return std::nullopt;
  const auto from = readTaringRow(rows_.back());
  if (!from || portion > kLargestRowNumber) return std::nullopt;
  const long long litres = from->litres + portion;
  auto row = taringRow(litres, level, baseRun);
  if (!row) return std::nullopt;
  rows_.push_back(std::move(*row));
  portionN_ = litres;
  return Added{*from, {litres, level}};
}

bool TaringTable::removeLast() {
  if (rows_.empty()) return false;
  rows_.pop_back();
  return true;
}

std::string taringFileText(const std::vector<std::string>& rows, std::string_view lineBreak) {
  std::string out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) out += lineBreak;
    out += rows[i];
  }
  return out;
}

}  // namespace tavrin
