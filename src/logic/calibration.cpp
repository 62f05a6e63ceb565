// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/calibration.h"

#include "protocol/codec.h"
#include "protocol/text.h"

namespace tavrin {

CalibrationRequest calibrationRequest(CalibrationPoint point, bool editMode, std::string_view emptyText,
                                      std::string_view fullText) {
  const auto empty = wholeValue(emptyText);
  const auto full = wholeValue(fullText);
  if (!empty || !full) return {};
  if (*empty >= *full) return {kEmptyNotBelowFull, {}};
  if (*empty >= kCalibrationLimit || *full >= kCalibrationLimit) return {kOverLimit, {}};
  // In edit mode either button writes both typed values.
  if (editMode)
    return {std::nullopt, {TaskRequest::forced(Task::Fullforced, *full), TaskRequest::forced(Task::Emptyforced, *empty)}};
  return {std::nullopt, {TaskRequest(point == CalibrationPoint::Full ? Task::FullCurrent : Task::EmptyCurrent)}};
}

CalibrationPair pointsForProbeLength(long long length) {
  // Both numerators are exact in a double for these lengths, and so is a quotient that
  // ends in .5, so the rounding sees the true tie.
  const double L = static_cast<double>(length);
  return {roundHalfEven((42355.0 * L + 1041155.0) / 80.0), roundHalfEven((175635.0 * L + 2372035.0) / 160.0)};
}

ProbeLengthResult computeFromProbeLength(std::string_view lengthText) {
  const long long length = wholeValue(lengthText).value_or(0);
  // The message says 15 cm, but 14 is still computed.
  if (length < kShortestProbe) return {kProbeTooShort, "0", std::nullopt};
  if (length > kLongestProbe) return {kProbeTooLong, std::to_string(kLongestProbe), std::nullopt};
  return {std::nullopt, std::nullopt, pointsForProbeLength(length)};
}

}  // namespace tavrin
