#include "protocol/driver.h"

#include "protocol/addressed/addressed_driver.h"
#include "protocol/paged/paged_driver.h"

namespace tavrin {

const char* sensorKindName(SensorKind kind) {
  switch (kind) {
    case SensorKind::Addressed: return "Addressed";
    case SensorKind::PagedDigital: return "PagedDigital";
    case SensorKind::PagedAnalog: return "PagedAnalog";
    case SensorKind::NONE: break;
  }
  return "NONE";
}

PointsResult SensorDriver::calibrationPoints() {
  s.setFormFilled(false);
  const PollResult poll = status();
  PointsResult points{poll.outcome, std::nullopt, std::nullopt};
  if (poll.outcome != Outcome::Done) return points;
  if (!poll.reading || !poll.reading->settings) {
    points.outcome = Outcome::NoReply;
    return points;
  }
  std::visit(
      [&points](const auto& settings) {
        points.full = settings.full;
        points.empty = settings.empty;
      },
      *poll.reading->settings);
  return points;
}

std::unique_ptr<SensorDriver> makeDriver(SensorKind kind, Session& session) {
  switch (kind) {
    case SensorKind::Addressed: return std::make_unique<addressed::AddressedDriver>(session);
    case SensorKind::PagedDigital: return paged::makeDigitalDriver(session);
    case SensorKind::PagedAnalog: return paged::makeAnalogDriver(session);
    case SensorKind::NONE: break;
  }
  return nullptr;
}

}  // namespace tavrin
