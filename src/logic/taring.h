// SPDX-License-Identifier: GPL-3.0-or-later
// The taring table apart from its widgets: the row text and its read-back, the level a
// row records for each kind of sensor, the graph's segments, and the saved file's text.
#pragma once

#include "protocol/text.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/session.h"

namespace tavrin {

// Spaces between litres and level in a row with one-digit litres; each further digit of
// the litres takes two of them. Rows of an analog sensor with current output (levels in
// µA, five digits) start from the shorter run.
inline constexpr int kBaseRun = 17;
inline constexpr int kCurrentBaseRun = 13;

// Litres and levels of up to six digits: a level is read back from a row's last six
// characters, so the run is never shorter than what fills them up beside the level.
inline constexpr long long kLargestRowNumber = 999'999;

// Said instead of recording a row whose litres or level would not read back.
inline constexpr std::string_view kRowDoesNotFit = "Строка не помещается в таблицу";

// How the connected sensor's readings are recorded.
struct TaringMode {
  bool analog = false;     // the reading is a percentage of the output range (PagedAnalog)
  bool frequency = false;  // analog frequency output (Hz) rather than current (µA)
};

TaringMode taringMode(SensorKind kind, std::string_view typeA);
int baseRun(TaringMode mode);

// A real number as typed into a range field ("4.0", " 20 ", "-1e1"); finite only.
std::optional<double> realValue(std::string_view text);

// The output of an analog sensor at `percent` of its range [min, max], range values given
// as typed: current in mA recorded as whole µA, frequency recorded as whole Hz. Every
// rounding is to the nearest whole number, halves to even. Empty when a range value is
// not a number or out of any sensible size.
std::optional<long long> currentMicroAmps(long long percent, std::string_view minMilliAmps,
                                          std::string_view maxMilliAmps);
std::optional<long long> frequencyHertz(long long percent, std::string_view minHertz, std::string_view maxHertz);

// Horizontal scale D of the graph: the maximum reading / 1000 for digital outputs (as typed
// in `maxReading`), 20 for current output, 2 for frequency output. Empty when the
// maximum reading is not a number.
std::optional<double> graphScale(TaringMode mode, std::string_view maxReading);

struct TaringRowValues {
  long long litres = 0;
  long long level = 0;
  bool operator==(const TaringRowValues&) const = default;
};

// "litres", the base run shortened by two spaces per further digit of the litres (but no
// shorter than 6 less the level's digits), "level".
// Empty when either number is negative or longer than six digits.
std::optional<std::string> taringRow(long long litres, long long level, int baseRun);
// The level is the row's last six characters without spaces, the litres what precedes
// them without spaces. Empty unless both are plain digits.
std::optional<TaringRowValues> readTaringRow(std::string_view row);

inline constexpr std::string_view kOddSegmentColour = "#ff6f18";
inline constexpr std::string_view kEvenSegmentColour = "#008000";

// A line of the graph, in canvas coordinates (y grows downwards, litres 0 at y = 180).
struct GraphSegment {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::string_view colour;
  bool operator==(const GraphSegment&) const = default;
};

// The segment from the previous row to the row that made the table `rows` long. Empty
// when the scale is 0: the row is kept but nothing can be drawn.
std::optional<GraphSegment> graphSegment(TaringRowValues from, TaringRowValues to, int rows, double scale);

// The table as the rows recorded, portion by portion. `paramL` counts the rows; `portionN`
// holds the litres of the last row added after the first.
class TaringTable {
 public:
  const std::vector<std::string>& rows() const { return rows_; }
  int paramL() const { return static_cast<int>(rows_.size()); }
  long long portionN() const { return portionN_; }
  bool empty() const { return rows_.empty(); }

  // Records the empty tank ("0" litres). False, and no row, when the level does not fit.
  bool addFirst(long long level, int baseRun);

  struct Added {
    TaringRowValues from;  // read back from the row before
    TaringRowValues to;    // the new row
  };
  // Adds `portion` litres to the last row's and records `level`. Empty, and no row, when
  // the table is empty, the last row cannot be read back or the new row does not fit.
  std::optional<Added> addPortion(long long portion, long long level, int baseRun);

  // Drops the last row; false when there is none.
  bool removeLast();

  // The table as it stood before the program ended (the recovery file).
  void restore(std::vector<std::string> rows, long long portionN) {
    rows_ = std::move(rows);
    portionN_ = portionN;
  }

 private:
  std::vector<std::string> rows_;
  long long portionN_ = 0;
};


// The saved file: the rows joined by `lineBreak`, none after the last.
std::string taringFileText(const std::vector<std::string>& rows, std::string_view lineBreak = kTextFileLineBreak);

}  // namespace tavrin
