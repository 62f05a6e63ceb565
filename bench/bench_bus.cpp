// SPDX-License-Identifier: GPL-3.0-or-later
// A full bus scan (addresses 1 to 254) of a simulated line with three Addressed sensors, wire
// time emulated at 19200 baud, against its limit: each silent address's silence window, each
// sensor's version and status exchanges on the wire, and the closing paged probe's window;
// the whole scan with its second pass over the silent addresses; and the first pass with
// every reply held back 16 and 20 ms, as a USB adapter's latency timer does. Prints
// figures; asserts nothing.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "connection/bus_scan.h"
#include "connection/link.h"
#include "figure.h"
#include "protocol/addressed/frames.h"
#include "protocol/link_defaults.h"
#include "protocol/paged/pages.h"
#include "sim/bus_line.h"
#include "ui/form_model.h"

using namespace tavrin;
using namespace std::chrono_literals;

namespace {

double wireMs(std::size_t bytes) { return 10.0 * static_cast<double>(bytes) * 1000.0 / com_speed; }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  sim::BusLine bus;
  for (uint8_t a : {3, 17, 200}) bus.add(a, 195, static_cast<uint16_t>(1000 + a));
  bus.setWireTime(true);
  bus.start();

  FormModel model;
  LinkOptions options;
  options.scan.candidates = {bus.portName()};
  options.scan.system = false;
  // The link's console lines with BENCH_BUS_DEBUG set: what each scan found and learned.
  const bool debug = qEnvironmentVariableIsSet("BENCH_BUS_DEBUG");
  options.console = [debug](const std::string& line) {
    if (debug) std::printf("%s\n", line.c_str());
  };
  Link link(model, options);
  link.start();

  // The first pass alone, against its limit; then the scan as the window and tavrin-cli run
  // it, with its second pass over the addresses that stayed silent.
  const auto timedScan = [&link](const BusScanOptions& scan, double* ms) -> bool {
    QElapsedTimer clock;
    clock.start();
    const auto done = link.call<BusScanResult>("scan", [scan](LinkContext& c) { return scanBus(c, {}, scan); });
    const auto result = done->waitFor(60s);
    *ms = clock.nsecsElapsed() / 1e6;
    if (result && result->found.size() == 3 && result->noisy.empty()) return true;
    std::printf("bus scan: %zu sensors found, 3 expected; %zu addresses taken for noise\n",
                result ? result->found.size() : std::size_t{0}, result ? result->noisy.size() : std::size_t{0});
    return false;
  };
  BusScanOptions scan;
  scan.passes = 1;
  double ms = 0;
  double bothPassesMs = 0;
  bool found = timedScan(scan, &ms) && timedScan(BusScanOptions{}, &bothPassesMs);
  // An adapter that holds every reply back by its latency timer (FTDI: 16 ms by default):
  // the first pass alone, every sensor found and no address taken for noise.
  double heldBackMs[2] = {0, 0};
  bool heldBackFound[2] = {false, false};
  const int heldBack[2] = {16, 20};
  for (int i = 0; i < 2 && found; ++i) {
    for (int n = 0; n < 400; ++n) bus.injectFault({sim::FaultKind::Delay, 0, std::chrono::milliseconds(heldBack[i]), {}});
    heldBackFound[i] = timedScan(scan, &heldBackMs[i]);
    bus.clearFaults();
  }
  link.shutdown();
  if (!found) return 1;

  const auto window = [&](std::size_t request, std::size_t reply) {
    return static_cast<double>(replyWindow(request, reply, com_speed, scan.margin).count());
  };
  const int addresses = scan.to - scan.from + 1;
  const int silent = addresses - 3;
  const double present = wireMs(addressed::kQueryLength + addressed::kVersionReplyLength) +
                         wireMs(addressed::kQueryLength + addressed::kStatusReplyLength);
  const double limit = silent * window(addressed::kQueryLength, addressed::kVersionReplyLength) + 3 * present +
                       window(paged::pageReadFrame(0).size(), paged::kPageFrameLength);
  std::printf("bus scan 1-254, first pass, 3 sensors, 19200 baud: %.0f ms (limit %.0f ms: %d silence windows of %.0f ms)\n", ms,
              limit, silent, window(addressed::kQueryLength, addressed::kVersionReplyLength));
  bench::figure("bus scan 1-254 / limit", ms, limit, "ms", 1.05);
  bench::figure("bus scan 1-254 / 7 s", ms, 7000, "ms", 1.0);
  std::printf("bus scan 1-254 with its second pass: %.0f ms\n", bothPassesMs);
  bench::figure("bus scan 1-254, both passes / 12 s", bothPassesMs, 12000, "ms", 1.0);
  for (int i = 0; i < 2; ++i) {
    std::printf("bus scan 1-254, first pass, every reply %d ms late: %.0f ms, %s\n", heldBack[i], heldBackMs[i],
                heldBackFound[i] ? "3 found, no noise" : "NOT all found (see above)");
    bench::figure(("bus scan 1-254, replies " + std::to_string(heldBack[i]) + " ms late / 10 s").c_str(), heldBackMs[i],
                  10000, "ms", 1.0);
  }
  return 0;
}
