// SPDX-License-Identifier: GPL-3.0-or-later
// What the calibration tab decides, apart from its widgets: the checks of a calibration
// press and the calibration points computed from a probe length.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/request.h"

namespace tavrin {

// The two calibration points, by the "Установить" button that was pressed.
enum class CalibrationPoint { Full, Empty };

// Both points must stay below this count, well under the 24-bit field's own top.
inline constexpr long long kCalibrationLimit = 16'000'000;

inline constexpr std::string_view kEmptyNotBelowFull = "Пустой больше Полного!";
inline constexpr std::string_view kOverLimit = "превышение допустимого значения!";

// What a calibration press does: an optional console line after the edit-flag line, and
// the tasks to queue, in order, with the typed points they write.
struct CalibrationRequest {
  std::optional<std::string_view> message;
  std::vector<TaskRequest> tasks;
};

// Checks the typed pair (empty, then full, each a whole number with optional sign and
// blanks). Texts that are not whole numbers give neither a message nor tasks.
CalibrationRequest calibrationRequest(CalibrationPoint point, bool editMode, std::string_view emptyText,
                                      std::string_view fullText);

// Probe lengths the computation accepts, in cm.
inline constexpr long long kShortestProbe = 14;
inline constexpr long long kLongestProbe = 100;

inline constexpr std::string_view kProbeTooShort = "Длина меньше 15см не допустима";
inline constexpr std::string_view kProbeTooLong = "Длина больше 100см не рассчитывается";

struct CalibrationPair {
  long long empty = 0;
  long long full = 0;
  bool operator==(const CalibrationPair&) const = default;
};

// The points of a probe of `length` cm (14 to 100): the exact quotients
// (42355 L + 1041155) / 80 and (175635 L + 2372035) / 160, rounded half to even.
CalibrationPair pointsForProbeLength(long long length);

// What "Рассчитать" does with the typed length: a console line, a new text for the length
// entry, or the computed points (then nothing else changes).
struct ProbeLengthResult {
  std::optional<std::string_view> message;
  std::optional<std::string> lengthText;
  std::optional<CalibrationPair> points;
};

ProbeLengthResult computeFromProbeLength(std::string_view lengthText);

}  // namespace tavrin
