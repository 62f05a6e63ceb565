// One driver per sensor kind; the link picks the driver by the kind discovery recognised.
#pragma once

#include <memory>

#include "protocol/outcome.h"
#include "protocol/session.h"

namespace tavrin {

class SensorDriver {
 public:
  explicit SensorDriver(Session& session) : s(session) {}
  virtual ~SensorDriver() = default;

  // One poll. NoReply or PortFailed when the connection is to end; the caller ends it.
  virtual Outcome status() = 0;
  // Fills the form from an accepted reply.
  virtual void establishParameter(ByteView reply) = 0;
  // Settings write (task "Install").
  virtual Outcome F2() = 0;
  // Calibration writes.
  virtual Outcome FullCurrent() = 0;
  virtual Outcome EmptyCurrent() = 0;
  virtual Outcome Fullforced() = 0;
  virtual Outcome Emptyforced() = 0;

  // Applies an accepted reply: refills the form when a refill is due, then shows it.
  void statusrun(ByteView reply) {
    if (!s.formFilled()) {
      establishParameter(reply);
      s.setFormFilled(true);
    }
    display(reply);
  }

 protected:
  // The kind's display step after the shared first step of statusrun.
  virtual void display(ByteView) {}

  Session& s;
};

std::unique_ptr<SensorDriver> makeDriver(SensorKind kind, Session& session);

}  // namespace tavrin
