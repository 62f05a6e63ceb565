// SPDX-License-Identifier: GPL-3.0-or-later
#include "connection/bus_scan.h"

#include <algorithm>

#include "connection/discovery.h"
#include "connection/port_problem.h"
#include "connection/sensor_session.h"
#include "protocol/addressed/frames.h"
#include "protocol/addressed/records.h"
#include "protocol/link_defaults.h"
#include "protocol/paged/pages.h"
#include "protocol/sensor_family.h"
#include "protocol/text.h"

namespace tavrin {

namespace {

// A reply later than this is not a slow adapter's: the windows do not grow for it.
constexpr auto kLongestLearnedDelay = std::chrono::milliseconds(500);

BusScanResult ended(BusScanResult result, Outcome how) {
  result.outcome = std::move(how);
  return result;
}

}  // namespace

std::chrono::milliseconds replyWindow(std::size_t requestBytes, std::size_t replyBytes, int baud,
                                      std::chrono::milliseconds margin) {
  const double bits = 10.0 * static_cast<double>(requestBytes + replyBytes);
  const auto wire = std::chrono::milliseconds(static_cast<long long>(bits * 1000.0 / baud + 0.999));
  return wire + margin;
}

std::chrono::milliseconds scanWindow(int baud, std::chrono::milliseconds margin) {
  return replyWindow(addressed::kQueryLength, addressed::kVersionReplyLength, baud, margin);
}

std::string busPort(LinkContext& link) {
  const std::vector<std::string> ports = link.port().scan();
  return ports.empty() ? std::string() : ports.front();
}

BusScanResult scanBus(LinkContext& link, std::string port, const BusScanOptions& options,
                      const BusScanWatch& watch) {
  BusScanResult result;
  if (port.empty()) port = busPort(link);
  result.port = port;
  if (port.empty()) {
    link.trouble(std::string(kBusScanJobName) + ": нет порта для поиска");
    return ended(result, Outcome::NoPort);
  }
  LinkPort& ser = link.port();
  SensorSession& sensor = link.sensor();
  if (const auto whyNot = ser.open(port, com_speed)) {
    link.trouble(*whyNot);
    return ended(result, portUnopened(*whyNot));
  }
  link.console(std::string(kBusScanJobName) + ": порт " + port + ", адреса " + std::to_string(options.from) +
               "-" + std::to_string(options.to));
  auto window = scanWindow(com_speed, options.margin);
  ser.setReadTimeout(window);
  // How much later than its wire time this line's replies come, learned from the replies: a
  // USB adapter's latency timer holds every reply back by about the same time. Every window
  // of the rest of the scan grows by it.
  std::chrono::milliseconds delay{0};
  std::vector<std::chrono::steady_clock::time_point> askedAt(256);
  const auto learnDelay = [&](uint8_t from) {
    const auto took = std::chrono::ceil<std::chrono::milliseconds>(std::chrono::steady_clock::now() - askedAt[from]);
    const auto extra = took - scanWindow(com_speed, std::chrono::milliseconds(0));
    if (extra <= delay || extra > kLongestLearnedDelay) return;
    delay = extra;
    window = scanWindow(com_speed, options.margin) + delay;
    ser.setReadTimeout(window);
    link.console(std::string(kBusScanJobName) + ": ответы приходят на " + std::to_string(delay.count()) +
                 " мс позже, окно тишины " + std::to_string(window.count()) + " мс");
  };
  // Every end gives the port back closed, with the link's own timeout.
  struct Restore {
    LinkPort& ser;
    ~Restore() {
      ser.useLinkTimeout();
      ser.close();
    }
  } restore{ser};

  // A sensor found: polled once for its reading, listed and reported.
  std::vector<bool> listed(256, false);
  const auto list = [&](uint8_t address, uint8_t firmware) -> bool {
    FoundSensor found;
    found.address = address;
    found.firmware = firmware;
    // The poll's reply is longer than the version's, and a record below firmware 195 one
    // byte shorter than the read asks for.
    ser.setReadTimeout(replyWindow(addressed::kQueryLength, addressed::kStatusReplyLength, com_speed, options.margin) + delay);
    const auto status = sensor.exchange(addressed::queryFrame(address, addressed::kStatus), addressed::kStatusReplyLength);
    ser.setReadTimeout(window);
    if (!status) return false;
    found.reading = familyOf(SensorKind::Addressed)->busReading(*status, address, found.firmware);
    link.console("датчик на адресе " + std::to_string(address) + ", ПО " + std::to_string(found.firmware) +
                 (found.reading ? ", уровень " + std::to_string(*found.reading->level) : ", опрос не удался"));
    listed[address] = true;
    result.found.push_back(found);
    if (watch.found) watch.found(found);
    return true;
  };

  // One address asked: nullopt when the scan ends there.
  enum class Asked { Found, Noise, Silent };
  const auto ask = [&](int a) -> std::optional<Asked> {
    const auto address = static_cast<uint8_t>(a);
    const Bytes query = addressed::queryFrame(address, addressed::kVersion);
    std::optional<addressed::VersionReply> version;
    bool answered = false;
    // A damaged answer is asked once more, and so is one that a late reply took the window of.
    for (int attempt = 0, late = 0; attempt < 2 + late && !version; ++attempt) {
      askedAt[address] = std::chrono::steady_clock::now();
      const auto reply = sensor.exchange(query, addressed::kVersionReplyLength);
      if (!reply) return std::nullopt;
      if (reply->empty()) break;
      // A whole version reply carries the address it comes from: one that came after its own
      // window (an adapter holding bytes back) belongs there, not to this address as noise.
      const uint8_t from = reply->size() > 1 ? (*reply)[1] : address;
      const bool whole = addressed::isVersionReplyFrom(*reply, from);
      if (whole) learnDelay(from);
      if (whole && from != address && late == 0) {
        ++late;
        link.console("поздний ответ адреса " + std::to_string(from) + " в окне адреса " + std::to_string(a));
        const auto lateVersion = addressed::parseVersion(*reply);
        if (!listed[from] && lateVersion.firmware && !list(from, *lateVersion.firmware)) return std::nullopt;
        continue;
      }
      // A listed sensor's poll answered late shows here as the head of its status reply: it
      // is that sensor's, not noise at this address.
      if (!whole && from != address && listed[from] && addressed::isStatusReplyHeadFrom(*reply, from) && late == 0) {
        ++late;
        link.console("поздний ответ на опрос адреса " + std::to_string(from) + " в окне адреса " + std::to_string(a));
        continue;
      }
      answered = true;
      if (whole && from == address) version = addressed::parseVersion(*reply);
    }
    if (!answered) return Asked::Silent;
    if (!version || !version->firmware) {
      link.console("шум или два датчика на адресе " + std::to_string(a));
      result.noisy.push_back(address);
      if (watch.noise) watch.noise(address);
      return Asked::Noise;
    }
    if (listed[address]) return Asked::Found;
    return list(address, *version->firmware) ? std::optional(Asked::Found) : std::nullopt;
  };

  std::vector<int> toAsk;
  for (int a = options.from; a <= options.to; ++a) toAsk.push_back(a);
  for (int pass = 1; pass <= std::max(options.passes, 1) && !toAsk.empty(); ++pass) {
    if (pass > 1)
      link.console(std::string(kBusScanJobName) + ": проход " + std::to_string(pass) + ", молчавших адресов: " +
                   std::to_string(toAsk.size()));
    result.passes = pass;
    std::vector<int> silent;
    for (int a : toAsk) {
      if (link.stopping()) return ended(result, Outcome::Closing);
      if (link.stopRequested()) {
        link.console(std::string(kBusScanJobName) + ": остановлен на адресе " + std::to_string(a));
        return ended(result, Outcome::Stopped);
      }
      if (watch.progress) watch.progress(a, options.from, options.to);
      const auto asked = ask(a);
      if (!asked) return ended(result, link.stopping() ? Outcome::Closing : Outcome{Outcome::PortFailed, lineReason(LineFault::Gone)});
      if (*asked == Asked::Silent) silent.push_back(a);
    }
    // An address whose reply came late, in a later address's window, is no longer silent.
    std::erase_if(silent, [&listed](int a) { return listed[static_cast<std::size_t>(a)]; });
    toAsk = std::move(silent);
  }
  for (int a : toAsk) result.silent.push_back(static_cast<uint8_t>(a));

  // A paged sensor answers at the broadcast address whatever else is on the line.
  ser.setReadTimeout(replyWindow(paged::pageReadFrame(0).size(), paged::kPageFrameLength, com_speed, options.margin) + delay);
  const auto page0 = sensor.exchange(paged::pageReadFrame(0), paged::kPageFrameLength);
  if (!page0) return ended(result, link.stopping() ? Outcome::Closing : Outcome{Outcome::PortFailed, lineReason(LineFault::Gone)});
  if (paged::kindOf(*page0) != SensorKind::NONE) {
    result.pagedSensor = true;
    link.console(std::string(kBusScanJobName) +
                 ": на линии датчик со страничным протоколом; он отвечает на любой запрос, второй датчик на этой линии не поместится");
  }
  link.console(std::string(kBusScanJobName) + ": найдено датчиков: " + std::to_string(result.found.size()) +
               ", не ответили адресов: " + std::to_string(result.silent.size()) + " после проходов: " +
               std::to_string(result.passes));
  return result;
}

Job busScanJob(std::string port, BusScanOptions options, BusScanWatch watch) {
  return Job{kBusScanJobName, Job::Kind::Exclusive,
             [port = std::move(port), options, watch = std::move(watch)](LinkContext& link) {
               link.presenter().showLinkEvent(LinkEvent::PortHeld);
               const BusScanResult result = scanBus(link, port, options, watch);
               link.presenter().showLinkEvent(LinkEvent::PortFree);
               if (watch.ended) watch.ended(result);
             }};
}

}  // namespace tavrin
