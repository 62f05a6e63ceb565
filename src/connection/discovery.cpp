// SPDX-License-Identifier: GPL-3.0-or-later
#include "connection/discovery.h"

#include <algorithm>

#include "connection/polling.h"
#include "connection/port_problem.h"
#include "connection/sensor_session.h"
#include "protocol/link_defaults.h"
#include "protocol/sensor_family.h"
#include "protocol/text.h"

namespace tavrin {

namespace {

std::string joinNames(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

// Drops the connection after a failed exchange of discovery.
Outcome lineLost(SensorSession& sensor) { return sensor.endedBy(Outcome::PortFailed); }


// Makes the driver for a recognised family, prepares the sensor as the family asks and lays
// the settings tab out for it. False when the port failed during the preparation.
bool recognise(LinkContext& link, const SensorFamily& family) {
  if (family.recognitionLine) link.console(family.recognitionLine);
  SensorSession& sensor = link.sensor();
  sensor.useDriver(family.kind);
  if (family.identification.prepare && !family.identification.prepare(sensor)) return false;
  link.announceKind(family.kind);
  return true;
}

// One request discovery asks, with the families whose sensors answer it.
struct Probe {
  const Identification* asked;
  std::vector<const SensorFamily*> families;
};

bool sameRequest(const Identification& a, const Identification& b) {
  return a.request() == b.request() && a.replyLength == b.replyLength &&
         a.connectingSpeedOnly == b.connectingSpeedOnly && a.isAnswer == b.isAnswer;
}

// The requests in the order they are asked: each once, those any speed carries first.
std::vector<Probe> probes() {
  std::vector<Probe> out;
  for (const SensorFamily* family : sensorFamilies()) {
    const auto shared = std::find_if(out.begin(), out.end(), [family](const Probe& p) {
      return sameRequest(*p.asked, family->identification);
    });
    if (shared != out.end())
      shared->families.push_back(family);
    else
      out.push_back({&family->identification, {family}});
  }
  std::stable_partition(out.begin(), out.end(), [](const Probe& p) { return !p.asked->connectingSpeedOnly; });
  return out;
}

// What a port said to discovery's requests.
struct PortAnswer {
  Bytes reply;                           // empty: silent to every request
  const SensorFamily* family = nullptr;  // whose sensor answered; null when no family knows it
};

// Asks a port each request in turn until one is answered; empty when the port failed.
std::optional<PortAnswer> askPort(LinkContext& link, const std::string& port, int speed) {
  for (const Probe& probe : probes()) {
    const Identification& id = *probe.asked;
    if (id.connectingSpeedOnly && speed != com_speed) continue;
    const auto reply = link.sensor().exchange(id.request(), id.replyLength);
    if (!reply) return std::nullopt;
    link.console("answer = " + toHex(*reply));
    if (reply->empty()) continue;
    if (id.isAnswer && !id.isAnswer(*reply)) {
      // An answer to an earlier request that came late (a probe's one byte), or noise. It
      // says nothing of this port; the next request follows as after silence.
      link.console(port + ": ответ не по запросу отброшен: " + toHex(*reply));
      continue;
    }
    PortAnswer answer{*reply};
    for (const SensorFamily* family : probe.families)
      if (family->identification.recognises(*reply)) {
        answer.family = family;
        break;
      }
    return answer;
  }
  return PortAnswer{};
}

// An Addressed sensor that answered the probe and nothing after it: two sensors answering
// the probe at once give an address neither has.
void sharedLineHint(LinkContext& link) {
  link.trouble("Возможно, на линии несколько датчиков: найдите их поиском датчиков на шине "
                "(Настройка → Поиск датчиков на шине…)");
}

// Whether sensors of `kind` may share a line with others of theirs (a bus scan finds them).
bool sharesLine(SensorKind kind) {
  const SensorFamily* family = familyOf(kind);
  return family && family->busReading;
}

}  // namespace

int connectingSpeedOf(const std::string& text) {
  const auto v = digitsValue(text);
  return v && *v <= kBaudRates.front() ? static_cast<int>(*v) : com_speed;
}

// The steps after a sensor has answered: its address, the first poll, the version query.
Outcome completeConnection(LinkContext& link, const std::string& port, const Bytes& reply);

Job discoveryJob(SearchRequest request) {
  return Job{kDiscoveryJobName, Job::Kind::Normal,
             [request = std::move(request)](LinkContext& link) { discover(link, request); }};
}

Outcome discover(LinkContext& link, const SearchRequest& request) {
  if (link.state().connected()) return Outcome::Done;
  // Grey from here too, in order with the colours this thread posts after it.
  link.presenter().showLinkEvent(LinkEvent::PortHeld);
  link.state().setFormFilled(false);
  // A connection refused at its version query leaves `ser` open on the sensor's port; the
  // scan could not open that port again.
  link.port().close();
  Outcome found = com(link, request);
  if (link.state().connected()) link.handOverToPolling();
  return found;
}

Outcome com(LinkContext& link, const SearchRequest& request) {
  std::vector<std::string> unopened;
  const std::vector<std::string> ports = link.port().scan(&unopened);
  for (const auto& line : unopened) link.trouble(line);
  if (ports.empty()) {
    link.console("");
    link.trouble("Нет доступных COM портов, проверьте подключние.");
    link.console("");
    Reason why;
    why.unopened = unopenedPortsOf(unopened);
    Outcome none{Outcome::NoPort, std::move(why)};
    link.presenter().showSearchEnded(none);
    return none;
  }
  link.console("Доступные порты:");
  link.console(joinNames(ports));
  // The port chosen on the service tab is the only one tried.
  const std::string& fixed = request.port;
  return firstConnect(link, fixed.empty() ? ports : std::vector<std::string>{fixed}, request.speed, unopened);
}

Outcome reconnectAfterRestore(LinkContext& link, const std::string& port) {
  link.presenter().showLinkEvent(LinkEvent::PortHeld);
  link.state().setFormFilled(false);
  link.port().close();
  // A sensor just restored answers at the connecting speed only: at another speed the
  // search would skip its probe and report a restore that worked as failed.
  Outcome result = firstConnect(link, {port}, com_speed);
  if (result.ok()) link.handOverToPolling();
  return result;
}

Outcome firstConnect(LinkContext& link, std::vector<std::string> ports, int speed,
                     const std::vector<std::string>& unopened) {
  SensorSession& sensor = link.sensor();
  LinkPort& ser = link.port();
  link.state().setKind(SensorKind::NONE);

  Bytes reply;
  std::string port;
  // What each port did, told when the search finds no sensor.
  std::vector<std::string> outcome = unopened;
  for (const auto& p : ports) {
    port = p;
    link.console("PORT " + p);
    if (const auto whyNot = ser.open(p, speed)) {
      // The search ends at a port that cannot be opened; nothing else changes.
      link.trouble(*whyNot);
      return portUnopened(*whyNot);
    }
    const auto answer = askPort(link, p, speed);
    if (!answer) return lineLost(sensor);
    reply = answer->reply;
    if (!reply.empty()) {
      if (!answer->family) outcome.push_back(p + ": открыт, ответ не распознан: " + toHex(reply));
      if (answer->family && !recognise(link, *answer->family)) {
        // The port failed while the sensor was prepared: the search ends there, as at a
        // port that cannot be opened.
        link.trouble("Порт " + p + " недоступен");
        return sensor.endedBy({Outcome::PortFailed, lineReason(LineFault::Gone)});
      }
      break;
    }
    if (speed == com_speed) ser.close();
    outcome.push_back(p + (speed == com_speed ? ": открыт, не ответил" : ": открыт, не ответил на " + std::to_string(speed) + " бод"));
  }

  if (reply.empty() || link.state().kind() == SensorKind::NONE) {
    link.trouble("Датчик не найден. Порты:");
    for (const auto& line : outcome) link.trouble("  " + line);
    sensor.endedBy(Outcome::NoReply);
    Reason why;
    why.unopened = unopenedPortsOf(unopened);
    return {Outcome::NoSensor, std::move(why)};
  }
  return completeConnection(link, port, reply);
}

Outcome connectAt(LinkContext& link, const std::string& port, uint8_t address) {
  link.presenter().showLinkEvent(LinkEvent::PortHeld);
  link.state().setFormFilled(false);
  link.state().setKind(SensorKind::NONE);
  link.console("PORT " + port + ", адрес " + std::to_string(address));
  if (const auto whyNot = link.port().open(port, com_speed)) {
    link.trouble(*whyNot);
    Outcome unopened = portUnopened(*whyNot);
    link.presenter().showSearchEnded(unopened);
    return unopened;
  }
  if (!recognise(link, *familyOf(SensorKind::Addressed))) return lineLost(link.sensor());
  Outcome found = completeConnection(link, port, Bytes{address});
  if (found.ok()) link.handOverToPolling();
  return found;
}

Outcome completeConnection(LinkContext& link, const std::string& port, const Bytes& reply) {
  SensorSession& sensor = link.sensor();
  sensor.setMessageAdr(reply);
  link.presenter().showPortInUse(port);
  Outcome polled = sensor.status().outcome;
  // A first poll that dropped the line has already shown "нет подключения"; completing
  // the connection on a closed port would only flash "Подключен" before dropping again.
  if (!link.port().isOpen()) {
    // Garbled or missing answers may be two sensors at one address; a port that failed is not.
    if (sharesLine(link.state().kind()) && polled.why.line != LineFault::Gone) sharedLineHint(link);
    // A poll that did not drop the line cannot have closed the port: the port failed.
    if (!endsConnection(polled)) polled = {Outcome::PortFailed, lineReason(LineFault::Gone)};
    return polled;
  }
  return firmwarepac(link, reply);
}

Outcome firmwarepac(LinkContext& link, const Bytes& reply) {
  SensorSession& sensor = link.sensor();
  const SensorFamily* family = familyOf(link.state().kind());
  if (const FirmwareQuery* query = family ? family->firmwareQuery : nullptr) {
    const uint8_t address = reply.empty() ? 0 : reply[0];
    auto answer = sensor.exchange(query->request(address), query->replyLength);
    if (!answer) return lineLost(sensor);
    link.console("version answer = " + toHex(*answer));
    const FirmwareAnswer version = query->read(*answer);
    if (!version.firmware) {
      if (!version.rejected.empty()) link.console(version.rejected);
      link.console("Не корректна контрольная сумма!frimwarepac ");
      if (sharesLine(family->kind)) sharedLineHint(link);
      Outcome refused{Outcome::Refused, version.rejected.empty() ? Reason{} : saidReason(version.rejected)};
      link.presenter().showSearchEnded(refused);
      return refused;
    }
    link.state().setFirmware(version.firmware);
    link.console("firmware = " + std::to_string(*version.firmware));
    // On a shared line the address says which sensor this is.
    link.console("Подключен датчик: порт " + link.port().portName() + ", адрес " + std::to_string(address));
  }
  link.presenter().showSearchEnded(Outcome::Done);
  // Once a connection: a USB adapter that kept its latency timer makes every reply late.
  if (const std::string notice = link.port().openNotice(); !notice.empty()) link.console(notice);
  // Tasks asked for before an earlier connection dropped never run against this one.
  link.tasks().keepOnlyPolls();
  link.setConnected(true);
  return Outcome::Done;
}

}  // namespace tavrin
