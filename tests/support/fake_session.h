// SPDX-License-Identifier: GPL-3.0-or-later
// A scripted Session for driver tests without a port: replies are queued per request,
// everything the driver does is recorded, and its results are shown on the session's form
// by the window's presenter, as the link shows them. The requests a test sends are built
// from that form as the window builds them at a button's press.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "logic/settings.h"
#include "protocol/outcome.h"
#include "protocol/text.h"
#include "protocol/session.h"
#include "ui/form_presenter.h"

namespace tavrin::test {

class FakeSession : public Session, private FormAccess {
 public:
  // What the next receive() returns; std::nullopt scripts a port failure.
  std::deque<std::optional<Bytes>> replies;
  std::vector<Bytes> sent;
  std::vector<std::size_t> readLimits;  // the count each receive() asked for
  std::vector<std::string> lines;
  std::vector<Banner> banners;
  std::vector<double> bars;             // the level bar's percentages, one per shown reading
  std::vector<uint32_t> stabilised;     // the CNTs the stabilisation detector was given
  std::vector<long long> pauses;  // milliseconds
  std::vector<std::size_t> pausesAtRead;  // how many pauses had passed at each receive()
  std::map<Field, std::string> fields;
  bool isConnected = true;
  bool setValue = false;
  Bytes adr{0x01};
  std::optional<uint8_t> fw = 195;
  std::optional<long long> levelValue;
  int baud = 19200;
  int nondataCalls = 0;
  int reopenCalls = 0;
  bool failSend = false;
  std::string password = "61823547";

  FakeSession() {
    for (std::size_t i = 0; i < kFieldCount; ++i)
      fields[static_cast<Field>(i)] = std::string(kFieldInfo[i].initial);
  }

  bool send(ByteView frame) override {
    if (failSend) return false;
    sent.emplace_back(frame.begin(), frame.end());
    return true;
  }
  std::optional<Bytes> receive(std::size_t n) override {
    readLimits.push_back(n);
    pausesAtRead.push_back(pauses.size());
    if (replies.empty()) return Bytes{};
    auto r = replies.front();
    replies.pop_front();
    if (r && r->size() > n) r->resize(n);
    return r;
  }
  void discardInput() override {}
  bool setBaudRate(int b) override { baud = b; return true; }
  bool reopen() override { ++reopenCalls; return true; }
  bool connected() const override { return isConnected; }
  bool formFilled() const override { return setValue; }
  void setFormFilled(bool v) override { setValue = v; }
  Bytes messageAdr() const override { return adr; }
  void setMessageAdr(const Bytes& a) override { adr = a; }
  std::optional<uint8_t> firmware() const override { return fw; }
  std::string devicePassword() const override { return password; }
  void step(Step s, const std::string& detail) override { presenter.showStep(s, detail); }
  void console(const std::string& line) override { lines.push_back(line); }
  bool pause(std::chrono::milliseconds d) override { pauses.push_back(d.count()); return true; }

  // What the link does with a driver's outcome: the drop (banner 1, disconnected) when the
  // outcome ends the connection.
  Outcome endedBy(Outcome outcome) {
    outcomes.push_back(outcome);
    if (endsConnection(outcome)) {
      ++nondataCalls;
      isConnected = false;
      banners.push_back(Banner::NoConnection);
    }
    return outcome;
  }
  // A poll: an accepted reading is shown (without the stabilisation detector's banners), then
  // the outcome taken as above.
  PollResult endedBy(PollResult result) {
    if (result.outcome == Outcome::Done && result.reading) {
      const Reading& r = *result.reading;
      if (r.level) levelValue = r.level;
      if (r.percent) bars.push_back(*r.percent);
      stabilised.push_back(r.cnt);
      presenter.showReading(SensorKind::NONE, r);
    }
    endedBy(result.outcome);
    return result;
  }
  WriteResult endedBy(WriteResult result) {
    presenter.showWrite(Task::Install, result);
    endedBy(result.outcome);
    return result;
  }
  // The form's refill from settings a driver read.
  void fill(const std::optional<SensorSettings>& settings) {
    if (settings) fillForm(*settings, *this);
  }
  std::vector<Outcome> outcomes;

  // The settings write of `kind` the window would ask for with this form.
  SensorSettings wanted(SensorKind kind) const { return *settingsToWrite(kind, *this); }
  // Why the window would ask for none.
  std::string refusal(SensorKind kind) const {
    std::string why;
    settingsToWrite(kind, *this, &why);
    return why;
  }
  // The typed calibration point in `f`.
  long long point(Field f) const { return *wholeValue(fields.at(f)); }

  FormPresenter presenter{*this, [this](Banner b) { banners.push_back(b); }};

  bool hasLine(const std::string& needle) const {
    for (const auto& l : lines)
      if (l.find(needle) != std::string::npos) return true;
    return false;
  }

 private:
  std::string get(Field f) const override { return fields.at(f); }
  void set(Field f, const std::string& v) override { fields[f] = v; }
};

}  // namespace tavrin::test
