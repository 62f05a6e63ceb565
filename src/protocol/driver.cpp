// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/driver.h"

namespace tavrin {

PointsResult SensorDriver::calibrationPoints() {
  // With the flag cleared, statusrun parses the settings again during the poll; otherwise the
  // reading would carry none.
  s.setFormFilled(false);
  const PollResult poll = status();
  PointsResult points{poll.outcome};
  if (poll.outcome != Outcome::Done) return points;
  // An accepted reply may still hold no settings.
  if (!poll.reading || !poll.reading->settings) return PointsResult{Outcome::NoReply};
  points.full = poll.reading->settings->full();
  points.empty = poll.reading->settings->empty();
  return points;
}

}  // namespace tavrin
