// The session the sensor drivers talk through on the link thread: exchanges on the port,
// the connection state, the form, the readout and the banner. Keeps the driver of the
// recognised kind, the level bar's range and the stabilisation detector between jobs.
#pragma once

#include <functional>
#include <memory>

#include "connection/job.h"
#include "connection/readings.h"
#include "protocol/driver.h"
#include "protocol/session.h"

namespace tavrin {

using DriverFactory = std::function<std::unique_ptr<SensorDriver>(SensorKind, Session&)>;

class SensorSession final : public Session {
 public:
  SensorSession(LinkContext& link, DriverFactory makeDriver);

  // Makes the driver for a recognised kind and records the kind.
  void useDriver(SensorKind kind);
  SensorDriver* driver() const { return driver_.get(); }
  void dropDriver() { driver_.reset(); }
  // One poll of the recognised sensor, and one task of the polling worker. A poll or task
  // that ends with the line failed or the sensor silent ends the connection here (Nondata).
  Outcome status();
  Outcome perform(Task task);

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
  void setLevel(long long level) override { link_.state().setLevel(level); }
  void setProgressbarDiapazon(int range) override { progressbar_Diapazon_ = range; }
  std::string devicePassword() const override;
  std::string form(Field f) const override { return link_.form().get(f); }
  void setForm(Field f, const std::string& value) override { link_.form().set(f, value); }
  void infwin(Banner state) override { link_.infwin(state); }
  void ProgressBar(double level) override;
  void stabilization(uint32_t cnt) override;
  void console(const std::string& line) override { link_.console(line); }
  bool pause(std::chrono::milliseconds duration) override { return link_.pause(duration); }
  // Drops the connection: banner 1, port closed, readout cleared.
  void Nondata();

 private:
  // Drops the connection when `outcome` ends it; returns it.
  Outcome endedBy(Outcome outcome);
  // What the last exchange says about the line, for a dropped connection's console line.
  void noteTrouble(const std::optional<Bytes>& reply, std::size_t n);

  LinkContext& link_;
  std::string lastTrouble_;
  DriverFactory makeDriver_;
  std::unique_ptr<SensorDriver> driver_;
  int progressbar_Diapazon_ = 1;
  Stabilizer stabilizer_;
};

}  // namespace tavrin
