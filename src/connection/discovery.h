// SPDX-License-Identifier: GPL-3.0-or-later
// Discovery: finds the sensor on the candidate ports, recognises its kind and completes the
// connection; then the polling worker takes over.
#pragma once

#include <string>
#include <vector>

#include "connection/job.h"
#include "protocol/link_defaults.h"

namespace tavrin {

// How console lines name discovery, also when it is held off.
inline constexpr const char* kDiscoveryJobName = "поиск устройства";

// How discovery ends: Done when connected; NoPort (no candidate port opened, the ports'
// reasons in the outcome), PortUnopened (a port would not open and the search ended there),
// NoSensor (no port had a sensor that answered), Refused (an Addressed sensor's version reply
// was refused), or the dropped connection's outcome when the line failed or the sensor fell
// silent during the exchanges.
// What a search asks for, taken from the window when its button is pressed (or from the
// command line).
struct SearchRequest {
  std::string port;         // the port chosen on the service tab, the only one tried; empty: the scan's
  int speed = com_speed;    // the connecting baud rate
};

// The connecting speed a text gives (the speed chooser's value); the link default when it
// holds no usable number.
int connectingSpeedOf(const std::string& text);

// The job the find button posts: discover().
Job discoveryJob(SearchRequest request = {});
// The search as the find button asks for it: over the scan's ports (or the chosen one);
// hands over to the polling worker when it connects.
Outcome discover(LinkContext& link, const SearchRequest& request);

// The steps of discovery, for the search and for the restore's reconnection.
Outcome com(LinkContext& link, const SearchRequest& request);
// `unopened`: the scan's lines for ports that would not open, repeated in the summary of a
// search that finds no sensor.
Outcome firstConnect(LinkContext& link, std::vector<std::string> ports, int speed,
                     const std::vector<std::string>& unopened = {});
// Completes the connection found by firstConnect.
Outcome firmwarepac(LinkContext& link, const Bytes& reply);

// Connects to the Addressed sensor at `address` on `port` (one a bus scan found): the
// probe is skipped, the rest is as discovery's. Hands over to the polling worker when it
// connects.
Outcome connectAt(LinkContext& link, const std::string& port, uint8_t address);

// Discovery after a restore: on the restored sensor's port only (neither the scan nor the
// service tab's chosen port), so that another sensor answering elsewhere is never taken
// for it, and at the speed the restored family connects at, whatever speed the search has
// chosen. Hands over to the polling worker when it connects.
Outcome reconnectAfterRestore(LinkContext& link, const std::string& port);

}  // namespace tavrin
