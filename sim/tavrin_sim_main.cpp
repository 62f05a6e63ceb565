// SPDX-License-Identifier: GPL-3.0-or-later
// tavrin-sim: runs a simulated sensor and prints its port path on the first line, so the
// program, or any terminal program, can be pointed at it. Runs until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sim/addressed_sensor.h"
#include "sim/bus_line.h"
#include "sim/devices.h"
#include "sim/paged_sensor.h"
#include "protocol/licence.h"

namespace {

// Turns the command line into one simulated device and keeps it running until a stop signal.
// Arguments are first parsed into plain values, with -1 or an empty list meaning not given; then
// the device is made, and its actual class decides which of those values apply. Faults and wire
// timing go to whichever device was made. The stop signals are blocked before the device starts,
// and main then sleeps in sigwait. A bad argument ends with status 2, a failed start with status
// 1.
const char* const kUsage =
    "Usage: tavrin-sim [KIND] [options]\n"
    "Runs a simulated sensor on a pseudo-terminal and prints its port path; stops on\n"
    "SIGINT or SIGTERM (Ctrl+C).\n"
    "\n"
    "  KIND             addressed (default), digital, analog, bootloader or bus (addressed\n"
    "                   sensors sharing one line, by default at 3, 17 and 200)\n"
    "  --address N      network address of an addressed sensor (1..255)\n"
    "  --sensors LIST   bus: the sensors' addresses, separated by commas (1..255); two\n"
    "                   at one address answer together, garbled, as on a real line\n"
    "  --firmware N     firmware version an addressed sensor reports (0..255); bus: a\n"
    "                   list, one per sensor or one for all (default 195)\n"
    "  --level N        level reading (addressed, digital; 0..65535), held as given\n"
    "                   (without it, the level follows CNT over the calibration); bus: a\n"
    "                   list, one per sensor or one for all (default 1000, 2000, 3000, 4000\n"
    "                   in turn)\n"
    "  --still          no drift and no portions: the reading holds still\n"
    "  --wire-time      answer as late as a real line would at its baud rate (benchmarks)\n"
    "  --fault LIST     faults for the next requests, in order, separated by commas:\n"
    "                   silence, cut:K, wrong-crc, wrong-header, garbage, nack,\n"
    "                   hang-up, delay:MS\n"
    "  --help           show this text\n"
    "  --version        show the version and the licence\n";

// Accepts text only when strtol consumes it to the end, so "12x" is refused, and so is an empty
// string, which strtol would read as 0. A value too big for long comes back clamped to the limit
// of long and then fails the range check. *out is written only on success.
bool number(const std::string& text, long lo, long hi, long* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// Splits the item at its first colon: "cut:5" gives the name cut and the argument 5, which becomes
// keep. The two kinds that take a number return as soon as it is in range; with a missing or
// out-of-range number they end in the final else, like an unknown name.
bool parseFault(const std::string& text, tavrin::sim::Fault* f) {
  using tavrin::sim::FaultKind;
  const auto colon = text.find(':');
  const std::string name = text.substr(0, colon);
  const std::string arg = colon == std::string::npos ? "" : text.substr(colon + 1);
  long v = 0;
  if (name == "silence") f->kind = FaultKind::Silence;
  else if (name == "wrong-crc") f->kind = FaultKind::WrongCrc;
  else if (name == "wrong-header") f->kind = FaultKind::WrongHeader;
  else if (name == "garbage") f->kind = FaultKind::Garbage;
  else if (name == "nack") f->kind = FaultKind::Nack;
  else if (name == "hang-up") f->kind = FaultKind::HangUp;
  else if (name == "cut" && number(arg, 0, 1000, &v)) {
    f->kind = FaultKind::Cut;
    f->keep = static_cast<std::size_t>(v);
    return true;
  } else if (name == "delay" && number(arg, 0, 60000, &v)) {
    f->kind = FaultKind::Delay;
    f->delay = std::chrono::milliseconds(v);
    return true;
  } else {
    return false;
  }
  // Reached only by the kinds without a number, so "nack:1" is refused here even though its kind
  // has been set.
  return arg.empty();
}

// A list of numbers separated by commas, each from lo to hi; nothing left empty.
bool numbers(const std::string& text, long lo, long hi, std::vector<long>* out) {
  std::vector<long> values;
  std::size_t start = 0;
  for (;;) {
    const auto comma = text.find(',', start);
    long v = 0;
    // For the last item comma is npos; the count is then far larger than what remains, and substr
    // stops at the end of the text. "3,17" gives "3" from 0 and "17" from 2, while "3," leaves an
    // empty last item that number refuses.
    if (!number(text.substr(start, comma - start), lo, hi, &v)) return false;
    values.push_back(v);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  *out = std::move(values);
  return true;
}

// Writes to stderr, since stdout carries the port path that a calling program reads. The returned
// 2 becomes main's exit status.
int fail(const std::string& what) {
  std::fprintf(stderr, "tavrin-sim: %s\n\n%s", what.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string kind = "addressed";
  long address = -1, firmware = -1, level = -1;
  bool still = false, wireTime = false;
  std::vector<long> sensors, firmwares, levels;  // the bus's, one per sensor or one for all
  std::vector<tavrin::sim::Fault> faults;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Steps i onto the option's value, so the loop does not take that value for an option; the
    // bound is checked first, so a last option without a value gives false.
    auto value = [&](long lo, long hi, long* out) { return i + 1 < argc && number(argv[++i], lo, hi, out); };
    auto values = [&](long lo, long hi, std::vector<long>* out) {
      return i + 1 < argc && numbers(argv[++i], lo, hi, out);
    };
    // The kind comes first, so it is known here: a bus takes a list where a sensor takes one number.
    const bool bus = kind == "bus";
    if (a == "--help" || a == "-h") {
      std::printf("%s", kUsage);
      return 0;
    } else if (a == "--version") {
      std::printf("tavrin-sim %s\n%s", TAVRIN_VERSION, tavrin::kLicenceNotice);
      return 0;
    } else if (a == "--address") {
      if (!value(1, 255, &address)) return fail("--address needs a number from 1 to 255");
    } else if (a == "--sensors") {
      if (!values(1, 255, &sensors)) return fail("--sensors needs addresses from 1 to 255, separated by commas");
    } else if (a == "--firmware" && bus) {
      // Must stand before the plain --firmware branch, which would otherwise catch the option for
      // a bus too and refuse a list.
      if (!values(0, 255, &firmwares)) return fail("--firmware needs versions from 0 to 255, separated by commas");
    } else if (a == "--firmware") {
      if (!value(0, 255, &firmware)) return fail("--firmware needs a number from 0 to 255");
    } else if (a == "--level" && bus) {
      if (!values(0, 65535, &levels)) return fail("--level needs levels from 0 to 65535, separated by commas");
    } else if (a == "--level") {
      if (!value(0, 65535, &level)) return fail("--level needs a number from 0 to 65535");
    } else if (a == "--still") {
      still = true;
    } else if (a == "--wire-time") {
      wireTime = true;
    } else if (a == "--fault") {
      if (i + 1 >= argc) return fail("--fault needs a list");
      std::string list = argv[++i];
      std::size_t start = 0;
      for (;;) {
        const auto comma = list.find(',', start);
        tavrin::sim::Fault f;
        if (!parseFault(list.substr(start, comma - start), &f)) return fail("unknown fault in: " + list);
        faults.push_back(f);
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else if (!a.empty() && a[0] != '-' && i == 1) {
      // Any word is taken as the kind here; an unknown one is refused later, when makeDemoDevice
      // returns no device.
      kind = a;
    } else {
      return fail("unknown option: " + a);
    }
  }

  if (!sensors.empty() && kind != "bus") return fail("--sensors is for the bus kind");
  std::unique_ptr<tavrin::sim::SimDevice> device;
  if (!sensors.empty()) {
    std::vector<uint8_t> addresses;
    for (long v : sensors) addresses.push_back(static_cast<uint8_t>(v));
    device = tavrin::sim::makeDemoBusLine(addresses);
  } else {
    device = tavrin::sim::makeDemoDevice(kind);
  }
  if (!device) return fail("unknown sensor kind: " + kind + " (one of " + tavrin::sim::demoKindsText() + ")");
  if (auto* line = dynamic_cast<tavrin::sim::BusLine*>(device.get())) {
    if (address >= 0) return fail("--address is for a single sensor; a bus takes --sensors");
    const std::size_t n = line->size();
    // An empty list means the option was not given, and one value serves all; with the three
    // sensors 3, 17 and 200, a list of two is refused.
    const auto fits = [n](const std::vector<long>& v) { return v.size() <= 1 || v.size() == n; };
    const std::string count = " for " + std::to_string(n) + " sensors: give one for each, or one for all";
    if (!fits(firmwares)) return fail("--firmware lists " + std::to_string(firmwares.size()) + " versions" + count);
    if (!fits(levels)) return fail("--level lists " + std::to_string(levels.size()) + " levels" + count);
    for (std::size_t i = 0; i < n; ++i) {
      tavrin::sim::AddressedSensor& s = line->sensor(i);
      // A single value is read at index 0 for each sensor; a full list is matched by position, so
      // with --firmware 195,196,197 sensor(1) gets 196.
      if (!firmwares.empty()) s.setFirmware(static_cast<uint8_t>(firmwares[firmwares.size() == 1 ? 0 : i]));
      if (!levels.empty()) s.setLevel(static_cast<uint16_t>(levels[levels.size() == 1 ? 0 : i]));
      if (still) {
        s.setDrift(0, 0, 0);
        s.setSteps(0, 0, 0);
      }
    }
  } else if (auto* s = dynamic_cast<tavrin::sim::AddressedSensor*>(device.get())) {
    if (address >= 0) s->setAddress(static_cast<uint8_t>(address));
    if (firmware >= 0) s->setFirmware(static_cast<uint8_t>(firmware));
    if (level >= 0) {
      // Turned off so the level stays as given instead of following CNT over the calibration.
      s->setFollowsCalibration(false);
      s->setLevel(static_cast<uint16_t>(level));
    }
    if (still) {
      s->setDrift(0, 0, 0);
      s->setSteps(0, 0, 0);
    }
  } else if (auto* p = dynamic_cast<tavrin::sim::PagedSensor*>(device.get())) {
    if (address >= 0 || firmware >= 0) return fail("--address and --firmware are for addressed sensors");
    if (level >= 0) {
      p->setFollowsCalibration(false);
      p->setLevel(static_cast<uint16_t>(level));
    }
  }
  for (const auto& f : faults) device->injectFault(f);
  device->setWireTime(wireTime);

  // Block the two signals before any thread starts, then wait for one of them here.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Threads inherit the mask of the thread that creates them, so threads started from here on
  // leave both signals to sigwait below; unblocked, a signal could end the process by its default
  // action instead.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  if (!device->start()) {
    std::fprintf(stderr, "tavrin-sim: cannot create a pseudo-terminal\n");
    return 1;
  }
  std::printf("%s\n", device->portName().c_str());
  // Stdout is fully buffered when it is a pipe, and main is about to block: without the flush a
  // reading program would wait for the path until the simulator stopped.
  std::fflush(stdout);
  int received = 0;
  sigwait(&stopSignals, &received);
  return 0;
}
