// The link thread: owns the serial port `ser` for the whole run and runs every exchange on
// it: discovery, the polling worker `cycle` with its task queue, the port-list refresh.
// The window posts requests and reads the connection state; updates travel back as queued
// signals and through the form model.
#pragma once

#include <QObject>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "connection/port_scan.h"
#include "connection/readings.h"
#include "protocol/driver.h"
#include "protocol/session.h"

class QThread;

namespace tavrin {

class SerialPort;

struct LinkOptions {
  PortScanOptions scan;
  // Where console lines go; standard output when empty. Called on the thread printing.
  std::function<void(const std::string&)> console;
  // Read timeout of `ser`.
  std::chrono::milliseconds readTimeout{1000};
  // Builds the driver for a recognised kind; the sensor drivers unless a test scripts one.
  std::function<std::unique_ptr<SensorDriver>(SensorKind, Session&)> makeDriver = tavrin::makeDriver;
};

// The link defaults.
inline constexpr const char* std_speeds[] = {"115200", "57600", "38400", "19200", "9600"};
inline constexpr int com_speed = 19200;

class Link : public QObject, private Session {
  Q_OBJECT

 public:
  Link(FormAccess& form, LinkOptions options, QObject* parent = nullptr);
  ~Link() override;

  // Starts the link thread; `ser` gets the link defaults there.
  void start();
  // Stops whatever runs on the link thread, closes `ser` and waits for the thread.
  void shutdown();

  // Requests from the window; none of them blocks.
  void FindCom();
  void addInstallTask() { addTask("Install"); }
  void addFullCurrentTask() { addTask("FullCurrent"); }
  void addEmptyCurrentTask() { addTask("EmptyCurrent"); }
  void addFullforcedTask() { addTask("Fullforced"); }
  void addEmptyforcedTask() { addTask("Emptyforced"); }
  // Refreshes the port list on the link thread; the result arrives as portsListed.
  void LisCOM();
  void changeCom();
  void changeEntrySpeedCom(const std::string& speed);

  // Connection state, readable from any thread.
  bool isConnected() const { return connect_.load(); }
  bool isBusy() const { return busy_.load(); }
  SensorKind sensorKind() const { return kind_.load(); }
  Bytes currentAddress() const;
  std::optional<uint8_t> currentFirmware() const;
  // Last level reading; empty while it is still "NONE".
  std::optional<long long> level() const;
  std::deque<std::string> queueSnapshot() const;
  bool setFlagValue() const { return set_.load(); }

 signals:
  // Banner state for infwin.
  void bannerRequested(int state);
  // The find button is ready for a new search (blue) or not (grey).
  void findButtonReady(bool ready);
  // A kind was recognised: lay the settings tab out for it (changeintrf).
  void sensorRecognised(tavrin::SensorKind kind);
  void connectedChanged(bool connected);
  void portsListed(QStringList ports);

 private:
  enum class Request { Find, Refresh };

  void run();
  void handle(Request r);
  void addTask(const std::string& name);
  // Removes the first request of that kind, if one is waiting.
  bool takeRequest(Request wanted);

  // Discovery.
  void com();
  void firstConnect(std::vector<std::string> ports);
  void firmwarepac(const Bytes& reply);
  void changeintrf();
  void refreshPorts();
  // Runs the refreshes asked for so far.
  void serveRefresh();

  // Polling worker.
  void cycle();
  void task_processor(const std::string& name);
  void status();

  void setFindButtonReady(bool ready);

  // Session.
  bool send(ByteView frame) override;
  std::optional<Bytes> receive(std::size_t n) override;
  void discardInput() override;
  bool setBaudRate(int baud) override;
  bool reopen() override;
  bool connected() const override { return connect_.load(); }
  bool setFlag() const override { return set_.load(); }
  void setSetFlag(bool value) override { set_ = value; }
  Bytes messageAdr() const override { return currentAddress(); }
  void setMessageAdr(const Bytes& adr) override;
  std::optional<uint8_t> firmware() const override { return currentFirmware(); }
  void setLevel(long long level) override;
  void setProgressbarDiapazon(int range) override { progressbar_Diapazon_ = range; }
  std::string devicePassword() const override;
  std::string form(Field f) const override { return form_.get(f); }
  void setForm(Field f, const std::string& value) override { form_.set(f, value); }
  void infwin(int state) override { emit bannerRequested(state); }
  void ProgressBar(double level) override;
  void stabilization(uint32_t cnt) override;
  void console(const std::string& line) override;
  bool pause(std::chrono::milliseconds duration) override;
  void Nondata() override;

  FormAccess& form_;
  LinkOptions options_;
  QThread* thread_ = nullptr;
  std::unique_ptr<SerialPort> ser_;  // created and used on the link thread only
  std::unique_ptr<SensorDriver> driver_;

  std::atomic<bool> stop_{false};
  std::atomic<bool> runDone_{false};
  std::atomic<bool> connect_{false};
  std::atomic<bool> set_{false};
  std::atomic<bool> busy_{false};
  std::atomic<SensorKind> kind_{SensorKind::NONE};

  mutable std::mutex stateMutex_;
  Bytes message_Adr_{0x00};
  std::optional<uint8_t> firmware_;
  std::optional<long long> level_;

  mutable std::mutex queueMutex_;
  std::deque<std::string> queue_;
  std::deque<Request> requests_;
  std::condition_variable wake_;

  // Used only by the thread that polls.
  int progressbar_Diapazon_ = 1;
  Stabilizer stabilizer_;
};

}  // namespace tavrin

Q_DECLARE_METATYPE(tavrin::SensorKind)
