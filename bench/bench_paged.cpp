// SPDX-License-Identifier: GPL-3.0-or-later
// Paged sensor timing against its physical limits, with the line's wire time emulated at
// 19200 baud. The real drivers run over the real port against the simulated sensors:
//  - one PagedDigital poll (data read + page-2 read) against its wire time;
//  - one PagedAnalog poll (page-2 read) against its wire time;
//  - one PagedAnalog F2 against its wire time plus the waits it must make: 0.1 s before the
//    page-2 read, the page-3 write's 68-byte read running to the 1 s timeout, 0.1 s before
//    AnalogSave's passwords, 2 s at the end of AnalogSave and 2 s with banner 3.
// And the program's own share of each exchange of the polls, apart from the rig's: the write
// path (from the driver's send to the bytes handed to the port) and the read return (from
// the sensor's last reply byte to the read returning), median and 90th percentile.
// Goals: the polls ratio <= 1.005, the write <= 1.02; write path median <= 30 us, read return
// median <= 60 us, each 90th percentile within twice that. Prints figures; asserts nothing.
#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "figure.h"
#include "connection/qt_serial_port.h"
#include "protocol/paged/paged_driver.h"
#include "sim/paged_sensor.h"

using namespace tavrin;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kBaud = 19200;
constexpr auto kReadTimeout = 1000ms;
constexpr int kPolls = 30;
constexpr int kWrites = 2;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
double wireMs(std::size_t bytes) { return ms(sim::wireTime(bytes, kBaud)); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double percentile90(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, v.size() * 9 / 10)];
}

// One share of the exchanges: its median against `goalUs`, its 90th percentile against twice.
void reportShare(const std::string& what, const std::vector<double>& us, double goalUs) {
  if (us.empty()) {
    std::printf("%-28s no exchanges measured\n", what.c_str());
    return;
  }
  std::printf("%-28s median %6.1f us  90th percentile %6.1f us  (goal: median <= %.0f us)  [%zu exchanges]\n",
              what.c_str(), median(us), percentile90(us), goalUs, us.size());
  bench::figure((what + ", median").c_str(), median(us), goalUs, "us", 1.0);
  bench::figure((what + ", 90th pct").c_str(), percentile90(us), goalUs, "us", 2.0);
}

// The session a driver sees, over the real port; the form is a plain map.
class PortSession : public Session {
 public:
  explicit PortSession(const std::string& portName, const sim::SimDevice* sensor = nullptr)
      : sensor_(sensor), port_(&stop_) {
    port_.setPortName(portName);
    port_.setBaudRate(kBaud);
    port_.setReadTimeout(kReadTimeout);
    std::string error;
    if (!port_.open(&error)) std::fprintf(stderr, "cannot open %s: %s\n", portName.c_str(), error.c_str());
  }

  int drops = 0;
  // Each exchange's share, in microseconds, while timing is on.
  bool timing = false;
  std::vector<double> writePathUs, readReturnUs;

  bool send(ByteView frame) override {
    if (!timing) return port_.write(frame);
    replyBefore_ = sensor_->lastReplyEnd();
    const auto t0 = Clock::now();
    const bool sent = port_.write(frame);
    writePathUs.push_back(us(Clock::now() - t0));
    return sent;
  }
  std::optional<Bytes> receive(std::size_t n) override {
    auto reply = port_.read(n);
    if (!timing || !reply || reply->size() != n) return reply;
    const auto returned = Clock::now();
    // The sensor stamps its reply just after handing it to the line: wait for the stamp.
    auto end = sensor_->lastReplyEnd();
    for (int spin = 0; spin < 200 && end == replyBefore_; ++spin) {
      std::this_thread::sleep_for(50us);
      end = sensor_->lastReplyEnd();
    }
    // A read that returned before the stamp had no delay to measure.
    if (end != replyBefore_) readReturnUs.push_back(std::max(0.0, us(returned - end)));
    return reply;
  }
  void discardInput() override { port_.readAll(); }
  bool setBaudRate(int baud) override { return port_.setBaudRate(baud); }
  bool reopen() override {
    port_.close();
    return port_.open(nullptr);
  }
  bool connected() const override { return true; }
  bool formFilled() const override { return set_; }
  void setFormFilled(bool v) override { set_ = v; }
  Bytes messageAdr() const override { return adr_; }
  void setMessageAdr(const Bytes& a) override { adr_ = a; }
  std::optional<uint8_t> firmware() const override { return std::nullopt; }
  std::string devicePassword() const override { return "61823547"; }
  void step(Step, const std::string&) override {}
  void console(const std::string&) override {}
  bool pause(std::chrono::milliseconds d) override {
    std::this_thread::sleep_for(d);
    return true;
  }
  // What the link does with an outcome that ends the connection: here, count it.
  void endedBy(Outcome o) {
    if (endsConnection(o)) ++drops;
  }
  void endedBy(const PollResult& r) { endedBy(r.outcome); }
  void endedBy(const WriteResult& r) { endedBy(r.outcome); }

 private:
  static double us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

  const sim::SimDevice* sensor_;
  Clock::time_point replyBefore_{};
  std::atomic<bool> stop_{false};
  QtSerialPort port_;
  bool set_ = true;
  Bytes adr_{0x01};
};

void report(const char* what, const std::vector<double>& runs, double limit, double goal) {
  const double med = median(runs);
  const double best = *std::min_element(runs.begin(), runs.end());
  std::printf("%-18s limit %7.1f ms  median %7.1f ms  ratio %.3f (best %.3f; goal <= %.3f)  [%zu runs]\n",
              what, limit, med, med / limit, best / limit, goal, runs.size());
  bench::figure(what, med, limit, "ms", goal);
}

// Times kPolls polls of a simulated sensor with wire time on, against `limit`.
void pollCycle(const char* what, sim::PagedSensor& sensor, double limit) {
  sensor.setWireTime(true);
  sensor.start();
  PortSession s(sensor.portName(), &sensor);
  auto driver = makeDriver(sensor.variant() == sim::PagedSensor::Variant::Digital ? SensorKind::PagedDigital
                                                                                 : SensorKind::PagedAnalog,
                           s);
  std::vector<double> runs;
  for (int i = 0; i < kPolls; ++i) {
    const auto t0 = Clock::now();
    s.endedBy(driver->status());
    runs.push_back(ms(Clock::now() - t0));
  }
  report(what, runs, limit, 1.005);
  if (s.drops) std::printf("  (%d polls dropped the connection)\n", s.drops);
  // As many polls again, each exchange timed: waiting for the sensor's stamps would lengthen
  // the polls timed above.
  s.timing = true;
  for (int i = 0; i < kPolls; ++i) s.endedBy(driver->status());
  reportShare(std::string(what) + " write path", s.writePathUs, 30);
  reportShare(std::string(what) + " read return", s.readReturnUs, 60);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);

  {
    sim::PagedSensor sensor(sim::PagedSensor::Variant::Digital);
    sensor.setLevel(2000);
    sensor.setCnt(40000);
    // Data read 4 + 9 bytes, page-2 read 5 + 69 bytes.
    pollCycle("PagedDigital poll", sensor, wireMs(4 + 9) + wireMs(5 + 69));
  }

  // The poll and the write each run against a sensor of their own, so neither inherits the
  // other's line state.
  {
    sim::PagedSensor sensor(sim::PagedSensor::Variant::Analog);
    sensor.setCnt(25500);
    // Page-2 read: 5 + 69 bytes.
    pollCycle("PagedAnalog poll", sensor, wireMs(5 + 69));
  }

  {
    sim::PagedSensor sensor(sim::PagedSensor::Variant::Analog);
    sensor.setWireTime(true);
    sensor.setCnt(25500);
    sensor.start();
    PortSession s(sensor.portName());
    // Current output, 4-20 mA, strongest filter.
    paged::AnalogSettings wanted;
    wanted.output = paged::OutputType{paged::kOutputAnalog, -1};
    wanted.currentMin = paged::maToSteps(4);
    wanted.currentMax = paged::maToSteps(20);
    wanted.filter = kFilterTexts.front();
    auto driver = paged::makeAnalogDriver(s);
    std::vector<double> runs;
    for (int i = 0; i < kWrites; ++i) {
      const auto t0 = Clock::now();
      s.endedBy(driver->F2(wanted));
      runs.push_back(ms(Clock::now() - t0));
    }
    // Page 2 and page 1 reads, the password, two more in AnalogSave, the page-1 write-back
    // and the final command on the wire; the page-3 write's read lasts the whole timeout.
    const double wire = wireMs(5 + 69) * 2 + wireMs(8 + 2) * 3 + wireMs(69 + 5) + wireMs(4 + 5);
    const double waits = 100 + ms(kReadTimeout) + 100 + 2000 + 2000;
    report("PagedAnalog F2", runs, wire + waits, 1.02);
    std::printf("  sensor took page 3 %d times, page 1 %d times\n", sensor.writesAccepted(3), sensor.writesAccepted(1));
    if (s.drops) std::printf("  (%d writes dropped the connection)\n", s.drops);
  }
  return 0;
}
