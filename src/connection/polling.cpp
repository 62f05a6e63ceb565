// SPDX-License-Identifier: GPL-3.0-or-later
#include "connection/polling.h"

#include "connection/sensor_session.h"

namespace tavrin {

namespace {
constexpr auto kPollSleep = std::chrono::seconds(1);
}  // namespace

Job pollingJob() { return Job{"опрос датчика", Job::Kind::Normal, [](LinkContext& link) { cycle(link); }}; }

void cycle(LinkContext& link) {
  while (link.state().connected() && !link.stopping() && !link.exclusiveJobWaiting()) {
    if (const auto task = link.tasks().take()) task_processor(link, *task);
    // A poll already waiting runs at once; otherwise one is queued after the sleep's start.
    if (link.tasks().queueStatusUnlessWaiting()) link.pause(kPollSleep);
  }
  // A bus scan needs the line: the connection ends between two polls, never within a task.
  if (link.state().connected() && !link.stopping() && link.exclusiveJobWaiting())
    link.sensor().release("порт нужен для другой работы");
}

TaskResult task_processor(LinkContext& link, const TaskRequest& request) {
  SensorSession& sensor = link.sensor();
  // Every task but a poll asks the next accepted reply to refill the form.
  if (request.task != Task::status) sensor.setFormFilled(false);
  return sensor.perform(request);
}

}  // namespace tavrin
