#include "connection/polling.h"

#include "connection/sensor_session.h"

namespace tavrin {

namespace {
constexpr auto kPollSleep = std::chrono::seconds(1);
}  // namespace

Job pollingJob() { return Job{"опрос датчика", Job::Kind::Normal, [](LinkContext& link) { cycle(link); }}; }

void cycle(LinkContext& link) {
  while (link.state().connected() && !link.stopping()) {
    if (const auto task = link.tasks().take()) task_processor(link, *task);
    // A poll already waiting runs at once; otherwise one is queued after the sleep's start.
    if (link.tasks().queueStatusUnlessWaiting()) link.pause(kPollSleep);
  }
}

void task_processor(LinkContext& link, Task task) {
  SensorSession& sensor = link.sensor();
  if (task == Task::status) return sensor.status();
  sensor.setFormFilled(false);
  SensorDriver* driver = sensor.driver();
  if (!driver) return;
  switch (task) {
    case Task::Install: return driver->F2();
    case Task::FullCurrent: return driver->FullCurrent();
    case Task::EmptyCurrent: return driver->EmptyCurrent();
    case Task::Fullforced: return driver->Fullforced();
    case Task::Emptyforced: return driver->Emptyforced();
    case Task::status: break;
  }
}

}  // namespace tavrin
