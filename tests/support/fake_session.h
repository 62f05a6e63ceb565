// SPDX-License-Identifier: GPL-3.0-or-later
// A scripted line for driver tests without a port: the driver talks through the link's own
// session (SensorSession) to a port whose replies are queued per request. Everything the
// driver does is recorded, its results are shown on the session's form by the window's
// presenter, and a connection ends as the link ends it. The requests a test sends are built
// from that form as the window builds them at a button's press.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "connection/job.h"
#include "connection/link_port.h"
#include "connection/sensor_session.h"
#include "logic/settings.h"
#include "protocol/outcome.h"
#include "protocol/text.h"
#include "ui/form_presenter.h"

namespace tavrin::test {

class FakeSession : private LinkContext, private FormAccess, private SerialPort {
 public:
  // What the next read returns; std::nullopt scripts a port failure.
  std::deque<std::optional<Bytes>> replies;
  std::vector<Bytes> sent;
  std::vector<std::size_t> readLimits;  // the count each read asked for
  std::vector<std::string> lines;
  std::vector<Banner> banners;
  std::vector<double> bars;             // the level bar's percentages, one per shown reading
  std::vector<uint32_t> stabilised;     // the CNTs of the shown readings
  std::vector<long long> pauses;  // milliseconds
  std::vector<std::size_t> pausesAtRead;  // how many pauses had passed at each read
  std::map<Field, std::string> fields;
  // The connection state the drivers see: connected to the sensor at address 1, firmware 195.
  ConnectionState connection;
  int baud = 19200;
  int nondataCalls = 0;  // connections ended
  int reopenCalls = 0;
  bool failSend = false;
  bool failOpen = false;  // the port does not open again
  std::vector<Outcome::Ending> outcomes;

  FakeSession() {
    for (std::size_t i = 0; i < kFieldCount; ++i)
      fields[static_cast<Field>(i)] = std::string(kFieldInfo[i].initial);
    connection.exchangeConnected(true);
    connection.setMessageAdr(Bytes{0x01});
    connection.setFirmware(195);
  }

  // The session the driver under test talks through.
  operator Session&() { return session_; }

  // How the link takes a driver's outcome: its drop when the outcome ends the connection.
  Outcome endedBy(Outcome outcome) {
    outcomes.push_back(outcome.ending);
    return session_.endedBy(outcome);
  }
  // A poll: an accepted reading is shown (without the stabilisation detector's banners), then
  // the outcome taken as above.
  PollResult endedBy(PollResult result) {
    if (result.outcome == Outcome::Done && result.reading) {
      const Reading& r = *result.reading;
      if (r.level) connection.setLevel(*r.level);
      if (r.percent) bars.push_back(*r.percent);
      stabilised.push_back(r.cnt);
      presenter_.showReading(SensorKind::NONE, r);
    }
    endedBy(result.outcome);
    return result;
  }
  WriteResult endedBy(WriteResult result) {
    presenter_.showWrite(Task::Install, result);
    endedBy(result.outcome);
    return result;
  }
  // The form's refill from settings a driver read.
  void fill(const std::optional<SensorSettings>& settings) {
    if (settings) fillForm(*settings, *this);
  }

  // The settings write of `kind` the window would ask for with this form.
  SensorSettings wanted(SensorKind kind) const { return *settingsToWrite(kind, SettingTexts::of(*this)); }
  // Why the window would ask for none.
  std::string refusal(SensorKind kind) const {
    std::string why;
    settingsToWrite(kind, SettingTexts::of(*this), &why);
    return why;
  }
  // The typed calibration point in `f`.
  long long point(Field f) const { return *wholeValue(fields.at(f)); }

  bool hasLine(const std::string& needle) const {
    for (const auto& l : lines)
      if (l.find(needle) != std::string::npos) return true;
    return false;
  }

 private:
  // The port.
  void setPortName(const std::string&) override {}
  std::string portName() const override { return "fake"; }
  bool open(std::string* error) override {
    ++reopenCalls;
    if (failOpen && error) *error = "scripted";
    open_ = !failOpen;
    return open_;
  }
  void close() override { open_ = false; }
  bool isOpen() const override { return open_; }
  bool setBaudRate(int b) override {
    baud = b;
    return true;
  }
  int baudRate() const override { return baud; }
  void setReadTimeout(std::chrono::milliseconds) override {}
  std::chrono::milliseconds readTimeout() const override { return std::chrono::milliseconds(1000); }
  bool write(ByteView frame) override {
    if (failSend) return false;
    sent.emplace_back(frame.begin(), frame.end());
    return true;
  }
  std::optional<Bytes> read(std::size_t n) override {
    readLimits.push_back(n);
    pausesAtRead.push_back(pauses.size());
    if (replies.empty()) return Bytes{};
    auto r = replies.front();
    replies.pop_front();
    if (r && r->size() > n) r->resize(n);
    return r;
  }
  // A late reply to an earlier request is scripted as the next read's.
  std::optional<Bytes> readAll() override { return Bytes{}; }
  bool flush() override { return true; }

  // The link.
  LinkPort& port() override { return port_; }
  bool pause(std::chrono::milliseconds d) override {
    pauses.push_back(d.count());
    return true;
  }
  bool stopping() const override { return false; }
  void setRestorePhase(RestorePhase) override {}
  bool stopRequested() override { return false; }
  bool exclusiveJobWaiting() const override { return false; }
  void serveAtOnceJobs() override {}
  ConnectionState& state() override { return connection; }
  void setConnected(bool connected) override {
    if (!connected) ++nondataCalls;
    connection.exchangeConnected(connected);
  }
  TaskQueue& tasks() override { return tasks_; }
  SensorSession& sensor() override { return session_; }
  ResultPresenter& presenter() override { return presenter_; }
  void console(const std::string& line) override { lines.push_back(line); }
  void announceKind(SensorKind) override {}
  void announceReading(const Reading&) override {}
  void announcePorts(const std::vector<std::string>&) override {}
  void handOverToPolling() override {}

  // The form.
  std::string get(Field f) const override { return fields.at(f); }
  void set(Field f, const std::string& v) override { fields[f] = v; }

  // The link's port owner over this scripted line.
  class ScriptedLine final : public SerialPort {
   public:
    explicit ScriptedLine(SerialPort& line) : line_(line) {}
    void setPortName(const std::string& name) override { line_.setPortName(name); }
    std::string portName() const override { return line_.portName(); }
    bool open(std::string* error) override { return line_.open(error); }
    void close() override { line_.close(); }
    bool isOpen() const override { return line_.isOpen(); }
    bool setBaudRate(int b) override { return line_.setBaudRate(b); }
    int baudRate() const override { return line_.baudRate(); }
    void setReadTimeout(std::chrono::milliseconds t) override { line_.setReadTimeout(t); }
    std::chrono::milliseconds readTimeout() const override { return line_.readTimeout(); }
    bool write(ByteView frame) override { return line_.write(frame); }
    std::optional<Bytes> read(std::size_t n) override { return line_.read(n); }
    std::optional<Bytes> readAll() override { return line_.readAll(); }
    bool flush() override { return line_.flush(); }

   private:
    SerialPort& line_;
  };

  bool open_ = true;
  TaskQueue tasks_;
  LinkPort port_{std::make_unique<ScriptedLine>(static_cast<SerialPort&>(*this)), std::chrono::milliseconds(1000), PortScanOptions{}};
  FormPresenter presenter_{*this, [this](Banner b) { banners.push_back(b); }};
  SensorSession session_{*this, nullptr};
};

}  // namespace tavrin::test
