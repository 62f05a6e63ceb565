// SPDX-License-Identifier: GPL-3.0-or-later
// One driver per sensor kind; the link picks the driver by the kind discovery recognised.
// Every operation returns how it ended together with its values; none paints anything.
#pragma once

#include <memory>

#include "protocol/results.h"
#include "protocol/session.h"

namespace tavrin {

class SensorDriver {
 public:
  explicit SensorDriver(Session& session) : s(session) {}
  virtual ~SensorDriver() = default;

  // One poll. NoReply or PortFailed when the connection is to end; the caller ends it.
  virtual PollResult status() = 0;
  // The sensor's settings in an accepted reply; empty when the reply cannot hold them.
  virtual std::optional<SensorSettings> establishParameter(ByteView reply) = 0;
  // Settings write (task "Install") of `wanted`, the settings of the driver's own family.
  virtual WriteResult F2(const SensorSettings& wanted) = 0;
  // Calibration writes: from the current reading, or of a typed point.
  virtual WriteResult FullCurrent() = 0;
  virtual WriteResult EmptyCurrent() = 0;
  virtual WriteResult Fullforced(long long point) = 0;
  virtual WriteResult Emptyforced(long long point) = 0;
  // The calibration points the sensor holds now: a poll that reads its settings again.
  virtual PointsResult calibrationPoints();

 protected:
  // The first step of every accepted reply: the sensor's settings go into the reading when
  // the form is due a refill.
  void statusrun(ByteView reply, Reading& reading) {
    if (!s.formFilled()) {
      reading.settings = establishParameter(reply);
      s.setFormFilled(true);
    }
  }

  Session& s;
};

std::unique_ptr<SensorDriver> makeDriver(SensorKind kind, Session& session);

}  // namespace tavrin
