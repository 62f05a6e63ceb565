// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/settings_checks.h"

#include "protocol/text.h"

namespace tavrin {

namespace {
// Turns typed settings into numbers a write can carry. Texts pass through digitsValue first; the
// ranges then meet rangeFits, which the number versions call too, so a typed range and a requested
// one are held to the same limits.
constexpr RangeLimits kDigitalLimits{0, 4094, 1, 4095};
constexpr RangeLimits kHzLimits{30, 1900, 100, 2000};

// digitsValue stops growing just past 10^12, so an overlong text fails the limits instead of
// overflowing, and the casts to int see only values already within them.
std::optional<ReadingRange> rangeWithin(std::string_view minText, std::string_view maxText, const RangeLimits& l) {
  const auto min = digitsValue(minText);
  const auto max = digitsValue(maxText);
  if (!min || !max || !rangeFits(*min, *max, l)) return std::nullopt;
  return ReadingRange{static_cast<int>(*min), static_cast<int>(*max)};
}
}  // namespace

std::optional<uint8_t> settingsAddress(std::string_view text) {
  const auto v = digitsValue(text);
  return v ? networkAddress(static_cast<uint64_t>(*v)) : std::nullopt;
}

std::optional<uint8_t> networkAddress(uint64_t value) {
  if (value < 1 || value > 255) return std::nullopt;
  return static_cast<uint8_t>(value);
}

std::string wholeRangeText(std::string_view value) {
  // "20.0" becomes "20"; "20.5", "-5.0" and a bare ".0" stay as they are.
  if (value.size() > 2 && value.ends_with(".0") && isDigits(value.substr(0, value.size() - 2)))
    value.remove_suffix(2);
  return std::string(value);
}

uint8_t generationInterval(std::string_view text) {
  const auto v = digitsValue(text);
  if (!v || *v < 1) return 1;
  // Clamped before narrowing: 300 gives 255, where the cast alone would wrap to 44.
  return static_cast<uint8_t>(*v > 255 ? 255 : *v);
}

bool generationIntervalExact(std::string_view text) {
  const auto v = digitsValue(text);
  return v && *v >= 1 && *v <= 255;
}

std::optional<ReadingRange> digitalReadingRange(std::string_view minText, std::string_view maxText) {
  return rangeWithin(minText, maxText, kDigitalLimits);
}

std::optional<ReadingRange> analogOutputRange(std::string_view minText, std::string_view maxText, bool frequency) {
  return rangeWithin(minText, maxText, frequency ? kHzLimits : kCurrentMaLimits);
}

bool rangeFits(long long min, long long max, const RangeLimits& l) {
  // For the current output, 10 to 8 passes both end checks and fails only on min < max.
  return min >= l.minLow && min <= l.minHigh && max >= l.maxLow && max <= l.maxHigh && min < max;
}

bool digitalRangeFits(long long min, long long max) { return rangeFits(min, max, kDigitalLimits); }

bool frequencyRangeFits(long long min, long long max) { return rangeFits(min, max, kHzLimits); }

}  // namespace tavrin
