// SPDX-License-Identifier: GPL-3.0-or-later
// The tests a settings write applies to the typed form values, as plain functions: the
// drivers use them to choose between the form's value and the sensor's own, and a
// command-line program uses them to refuse a value before anything is sent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// The table's own text for `text`, when it is one of them: a value chosen from a list is
// written only as one of the list's.
template <class Texts>
std::optional<std::string_view> knownText(const Texts& texts, std::string_view text) {
  for (std::string_view t : texts)
    if (t == text) return t;
  return std::nullopt;
}

// Where a typed calibration point falls against the field that holds it (0 to `max`).
enum class PointFit { Fits, BelowZero, AboveMax };
constexpr PointFit pointFit(long long value, unsigned long long max) {
  if (value < 0) return PointFit::BelowZero;
  return static_cast<unsigned long long>(value) > max ? PointFit::AboveMax : PointFit::Fits;
}

// A network address: a text of digits, 1-255.
std::optional<uint8_t> settingsAddress(std::string_view text);
// The same for a number.
std::optional<uint8_t> networkAddress(uint64_t value);

// Data-generation interval of a PagedDigital sensor as written: empty, not digits or
// below 1 gives 1; above 255 gives 255.
uint8_t generationInterval(std::string_view text);
// The interval text is written as typed (digits, 1-255).
bool generationIntervalExact(std::string_view text);

// A current range reads back in mA with one decimal ("20.0"); the settings write takes whole
// mA ("20"). Such a value as the write takes it; any other text as it stands.
std::string wholeRangeText(std::string_view value);

struct ReadingRange {
  int min = 0, max = 0;
};

// Reading range of a PagedDigital sensor: both texts of digits, maximum 1-4095, minimum
// 0-4094, minimum below maximum.
std::optional<ReadingRange> digitalReadingRange(std::string_view minText, std::string_view maxText);

// Output range of a PagedAnalog sensor, whole numbers: current output 0-15 / 5-20 mA,
// frequency output 30-1900 / 100-2000 Hz, minimum below maximum.
std::optional<ReadingRange> analogOutputRange(std::string_view minText, std::string_view maxText, bool frequency);

// The limits of a range's ends: the minimum within minLow..minHigh, the maximum within
// maxLow..maxHigh, and the minimum below the maximum.
struct RangeLimits {
  long long minLow, minHigh, maxLow, maxHigh;
};
// The current output's, in whole mA.
inline constexpr RangeLimits kCurrentMaLimits{0, 15, 5, 20};
bool rangeFits(long long min, long long max, const RangeLimits& limits);

// The same tests of a range given as numbers, as a request carries it: the digital reading
// range and the frequency output's Hz.
bool digitalRangeFits(long long min, long long max);
bool frequencyRangeFits(long long min, long long max);

}  // namespace tavrin
