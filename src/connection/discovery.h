// Discovery: finds the sensor on the candidate ports, recognises its kind and completes the
// connection; then the polling worker takes over.
#pragma once

#include <string>
#include <vector>

#include "connection/job.h"

namespace tavrin {

// The job the find button posts.
Job discoveryJob();

// The steps of discovery, for the job and for the restore's reconnection.
void com(LinkContext& link);
// `unopened`: the scan's lines for ports that would not open, repeated in the summary of a
// search that finds no sensor.
void firstConnect(LinkContext& link, std::vector<std::string> ports, const std::vector<std::string>& unopened = {});
void firmwarepac(LinkContext& link, const Bytes& reply);

}  // namespace tavrin
