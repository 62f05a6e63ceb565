// SPDX-License-Identifier: GPL-3.0-or-later
// The polling worker: while a sensor is connected, runs one task at a time from the task
// queue and polls the sensor once a second.
#pragma once

#include "connection/job.h"
#include "connection/sensor_session.h"

namespace tavrin {

// The job discovery hands over to once a connection is complete.
Job pollingJob();

void cycle(LinkContext& link);
// Runs one task; how it ended and its values (the connection already dropped when the
// outcome ends it).
TaskResult task_processor(LinkContext& link, const TaskRequest& request);

}  // namespace tavrin
