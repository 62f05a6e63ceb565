// SPDX-License-Identifier: GPL-3.0-or-later
// The session the sensor drivers talk through on the link thread: exchanges on the port,
// the connection state and the console. Keeps the driver of the
// recognised kind and the stabilisation detector between jobs, and hands each result to the
// link's presenter.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "connection/job.h"
#include "connection/readings.h"
#include "protocol/driver.h"
#include "protocol/request.h"
#include "protocol/session.h"

namespace tavrin {

using DriverFactory = std::function<std::unique_ptr<SensorDriver>(SensorKind, Session&)>;

// How a task of the polling worker ended, with its values.
struct TaskResult {
  Outcome outcome = Outcome::Done;
  std::optional<Reading> reading;  // a poll's accepted reading
  WriteResult write;               // a write's or calibration's values
};

class SensorSession final : public Session {
 public:
  SensorSession(LinkContext& link, DriverFactory makeDriver);

  // Makes the driver for a recognised kind and records the kind.
  void useDriver(SensorKind kind);
  SensorDriver* driver() const { return driver_.get(); }
  void dropDriver() { driver_.reset(); }
  // One poll of the recognised sensor, and one task of the polling worker. A poll or task
  // that ends with the line failed or the sensor silent ends the connection here (Nondata).
  PollResult status();
  // One poll of a sensor that is just starting its program: silence there ends the poll's
  // connection without telling of a lost one.
  PollResult statusOfStartingSensor();
  TaskResult perform(const TaskRequest& request);
  // The calibration points the sensor holds now.
  PointsResult calibrationPoints();
  // Gives `outcome` its reason: what the last exchange did to the line, and what the driver
  // said of a refusal while it ran. Ends the connection when it says the line or the sensor
  // is gone; returns it. With release(), the one place a connection is dropped.
  Outcome endedBy(Outcome outcome);
  // Ends a working connection because the port is needed for something else; `why` goes to
  // the console.
  void release(const std::string& why);

  bool send(ByteView frame) override;
  std::optional<Bytes> receive(std::size_t n) override;
  void discardInput() override;
  bool setBaudRate(int baud) override;
  bool reopen() override;
  bool connected() const override { return link_.state().connected(); }
  bool formFilled() const override { return link_.state().formFilled(); }
  void setFormFilled(bool value) override { link_.state().setFormFilled(value); }
  Bytes messageAdr() const override { return link_.state().messageAdr(); }
  void setMessageAdr(const Bytes& adr) override { link_.state().setMessageAdr(adr); }
  std::optional<uint8_t> firmware() const override { return link_.state().firmware(); }
  std::string devicePassword() const override;
  void step(Step step, const std::string& detail) override { link_.presenter().showStep(step, detail); }
  void console(const std::string& line) override { link_.console(line); }
  void trouble(const std::string& line) override;
  bool pause(std::chrono::milliseconds duration) override;
  void setPauseScale(double scale) { pauseScale_ = scale; }

 private:
  // Drops the connection: port closed, the presenter told; `why` for the console.
  void Nondata(const Reason& why);
  // The write a request asks of the driver.
  static WriteResult write(SensorDriver& driver, const TaskRequest& request);
  // Keeps the settings the sensor reported, or holds after a write.
  void noteReported(const SensorSettings& settings);
  // What an exchange did to the line: the reason of the outcome it decides.
  static LineFault faultOf(const std::optional<Bytes>& reply, std::size_t n);

  LinkContext& link_;
  // What the last exchange did to the line, and what was said of a refusal since the
  // last outcome was given its reason.
  Reason lastExchange_;
  std::vector<std::string> said_;
  bool startingUp_ = false;  // a drop now is no lost connection
  DriverFactory makeDriver_;
  std::unique_ptr<SensorDriver> driver_;
  Stabilizer stabilizer_;
  // The filter the sensor last reported, which the detector's threshold follows; the
  // strongest until it has reported one.
  std::string_view filter_ = kFilterTexts.front();
  double pauseScale_ = 1.0;
};

}  // namespace tavrin
