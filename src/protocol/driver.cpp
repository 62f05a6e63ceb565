// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/driver.h"

namespace tavrin {

PointsResult SensorDriver::calibrationPoints() {
  s.setFormFilled(false);
  const PollResult poll = status();
  PointsResult points{poll.outcome};
  if (poll.outcome != Outcome::Done) return points;
  if (!poll.reading || !poll.reading->settings) return PointsResult{Outcome::NoReply};
  std::visit(
      [&points](const auto& settings) {
        points.full = settings.full;
        points.empty = settings.empty;
      },
      *poll.reading->settings);
  return points;
}

}  // namespace tavrin
