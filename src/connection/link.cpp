#include "connection/link.h"

#include <QThread>
#include <algorithm>
#include <charconv>
#include <cstdio>

#include "connection/credentials.h"
#include "connection/qt_serial_port.h"
#include "connection/readings.h"
#include "protocol/addressed/frames.h"
#include "protocol/paged/paged_driver.h"

namespace tavrin {

namespace {

constexpr auto kPollSleep = std::chrono::seconds(1);
// Find button colours: ready for a search, and grey while searching or connected.
constexpr const char* kStatusTask = "status";

std::string numberText(double v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::string joinNames(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

}  // namespace

Link::Link(FormAccess& form, LinkOptions options, QObject* parent)
    : QObject(parent), form_(form), options_(std::move(options)) {
  qRegisterMetaType<tavrin::SensorKind>("tavrin::SensorKind");
}

Link::~Link() { shutdown(); }

void Link::start() {
  if (thread_) return;
  thread_ = QThread::create([this] { run(); });
  thread_->start();
}

void Link::shutdown() {
  if (!thread_) return;
  {
    std::lock_guard lock(queueMutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_->wait();
  // QThread's own join is invisible to ThreadSanitizer; this hand-over states the order of
  // what the link thread wrote and what is torn down here.
  while (!runDone_.load(std::memory_order_acquire)) QThread::yieldCurrentThread();
  delete thread_;
  thread_ = nullptr;
}

// ---- requests from the window -------------------------------------------------------

void Link::FindCom() {
  if (connect_ || busy_) return;
  {
    std::lock_guard lock(queueMutex_);
    // Busy from the moment the search is asked for, so a second press is ignored.
    busy_ = true;
    requests_.push_back(Request::Find);
  }
  wake_.notify_all();
}

void Link::LisCOM() {
  // Ignored while a search holds the port, like the find button.
  if (busy_) return;
  {
    std::lock_guard lock(queueMutex_);
    requests_.push_back(Request::Refresh);
  }
  wake_.notify_all();
}

void Link::addTask(const std::string& name) {
  if (!connect_) return;
  std::lock_guard lock(queueMutex_);
  queue_.push_back(name);
}

void Link::changeCom() {
  const std::string port = form_.get(Field::comFWUP);
  form_.set(Field::labelCom, port);
  form_.set(Field::valueCOM, port);
}

void Link::changeEntrySpeedCom(const std::string& speed) {
  form_.set(Field::textComSpeed, speed);
  form_.set(Field::VarComSpeed, speed);
}

Bytes Link::currentAddress() const {
  std::lock_guard lock(stateMutex_);
  return message_Adr_;
}

std::optional<uint8_t> Link::currentFirmware() const {
  std::lock_guard lock(stateMutex_);
  return firmware_;
}

std::optional<long long> Link::level() const {
  std::lock_guard lock(stateMutex_);
  return level_;
}

std::deque<std::string> Link::queueSnapshot() const {
  std::lock_guard lock(queueMutex_);
  return queue_;
}

void Link::setMessageAdr(const Bytes& adr) {
  std::lock_guard lock(stateMutex_);
  message_Adr_ = adr;
}

void Link::setLevel(long long level) {
  std::lock_guard lock(stateMutex_);
  level_ = level;
}

std::string Link::devicePassword() const { return tavrin::devicePassword(); }

void Link::setFindButtonReady(bool ready) { emit findButtonReady(ready); }

void Link::console(const std::string& line) {
  if (options_.console) {
    options_.console(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

bool Link::pause(std::chrono::milliseconds duration) {
  const auto deadline = std::chrono::steady_clock::now() + duration;
  for (;;) {
    {
      std::unique_lock lock(queueMutex_);
      const bool woken = wake_.wait_until(lock, deadline, [this] {
        return stop_.load() || std::find(requests_.begin(), requests_.end(), Request::Refresh) != requests_.end();
      });
      if (stop_) return false;
      if (!woken) return true;
    }
    // The port list is refreshed at once, even while a task waits; its next exchange then
    // finds the port closed.
    serveRefresh();
  }
}

void Link::serveRefresh() {
  while (takeRequest(Request::Refresh)) refreshPorts();
}

// ---- the link thread ----------------------------------------------------------------

void Link::run() {
  ser_ = std::make_unique<QtSerialPort>(&stop_);
  ser_->setBaudRate(com_speed);
  ser_->setReadTimeout(options_.readTimeout);
  for (;;) {
    Request r;
    {
      std::unique_lock lock(queueMutex_);
      wake_.wait(lock, [this] { return stop_ || !requests_.empty(); });
      if (stop_) break;
      r = requests_.front();
      requests_.pop_front();
    }
    handle(r);
  }
  ser_->close();
  driver_.reset();
  ser_.reset();
  runDone_.store(true, std::memory_order_release);
}

bool Link::takeRequest(Request wanted) {
  std::lock_guard lock(queueMutex_);
  const auto it = std::find(requests_.begin(), requests_.end(), wanted);
  if (it == requests_.end()) return false;
  requests_.erase(it);
  return true;
}

void Link::handle(Request r) {
  switch (r) {
    case Request::Find:
      if (!connect_) {
        // Grey from here, in order with the colours this thread posts after it.
        setFindButtonReady(false);
        set_ = false;
        // A connection refused at its version query leaves `ser` open on the sensor's
        // port; the scan could not open that port again.
        ser_->close();
        com();
      }
      busy_ = false;
      // A connection made by this search runs its worker here until it drops.
      if (connect_) cycle();
      break;
    case Request::Refresh: refreshPorts(); break;
  }
}

void Link::refreshPorts() {
  // `ser` is closed in every state: while connected, the worker's next exchange then fails
  // and drops the connection, so no exchange runs on a port the list no longer offers.
  ser_->close();
  std::vector<std::string> ports = serial_ports(options_.scan);
  if (ports.empty()) ports.push_back("Non COM");
  QStringList list;
  for (const auto& p : ports) list << QString::fromStdString(p);
  form_.set(Field::comFWUP, ports.front());
  emit portsListed(list);
}

// ---- discovery ----------------------------------------------------------------------

void Link::com() {
  const std::vector<std::string> ports = serial_ports(options_.scan);
  if (ports.empty()) {
    console("");
    console("Нет доступных COM портов, проверьте подключние.");
    console("");
    setFindButtonReady(true);
    infwin(13);
    return;
  }
  console("Доступные порты:");
  console(joinNames(ports));
  firstConnect(ports);
}

void Link::firstConnect(std::vector<std::string> ports) {
  kind_ = SensorKind::NONE;
  const std::string fixed = form_.get(Field::valueCOM);
  if (!fixed.empty()) ports = {fixed};

  int speed = com_speed;
  const std::string speedText = form_.get(Field::VarComSpeed);
  std::from_chars(speedText.data(), speedText.data() + speedText.size(), speed);
  Bytes reply;
  std::string port;
  for (const auto& p : ports) {
    port = p;
    console("PORT " + p);
    ser_->close();
    ser_->setPortName(p);
    ser_->setBaudRate(speed);
    std::string error;
    if (!ser_->open(&error)) {
      // The search ends at a port that cannot be opened; nothing else changes.
      console("Не удалось открыть порт " + p + ": " + error);
      return;
    }
    auto id = exchange(paged::pageReadFrame(0), paged::kPageFrameLength);
    if (!id) {
      Nondata();
      return;
    }
    reply = *id;
    console("answer = " + toHex(reply));
    if (!reply.empty()) {
      if (reply.size() > paged::kKindByte && reply[paged::kKindByte] == paged::kKindAnalog) {
        kind_ = SensorKind::PagedAnalog;
        console("ANALOG");
        driver_ = options_.makeDriver(kind_, *this);
        changeintrf();
      } else if (reply.size() > paged::kKindByte && reply[paged::kKindByte] == paged::kKindDigital) {
        kind_ = SensorKind::PagedDigital;
        console("DIGITAL");
        driver_ = options_.makeDriver(kind_, *this);
        if (!paged::PageCopy(*this)) {
          // The port failed during the page copy: the search ends there, as at a port that
          // cannot be opened.
          console("Порт " + p + " недоступен");
          return;
        }
        changeintrf();
      }
      break;
    }
    if (speed == com_speed) {
      auto probe = exchange(addressed::probeFrame(), addressed::kProbeReplyLength);
      if (!probe) {
        Nondata();
        return;
      }
      reply = *probe;
      console("answer = " + toHex(reply));
      if (!reply.empty()) {
        kind_ = SensorKind::Addressed;
        driver_ = options_.makeDriver(kind_, *this);
        changeintrf();
        break;
      }
      ser_->close();
    }
  }

  if (!reply.empty() && kind_ != SensorKind::NONE) {
    setMessageAdr(reply);
    form_.set(Field::labelCom, port);
    status();
    // A first poll that dropped the line has already shown "нет подключения"; completing
    // the connection on a closed port would only flash "Подключен" before dropping again.
    if (!ser_->isOpen()) return;
    firmwarepac(reply);
  } else {
    Nondata();
  }
}

void Link::changeintrf() { emit sensorRecognised(kind_.load()); }

void Link::firmwarepac(const Bytes& reply) {
  if (kind_ == SensorKind::Addressed) {
    const uint8_t address = reply.empty() ? 0 : reply[0];
    auto version = exchange(addressed::queryFrame(address, addressed::kVersion),
                            addressed::kVersionReplyLength);
    if (!version) {
      Nondata();
      return;
    }
    const Bytes& v = *version;
    console("version answer = " + toHex(v));
    if (!crc8At(v, addressed::kVersionCrcByte)) {
      if (v.size() > addressed::kVersionCrcByte)
        console(std::to_string(v[addressed::kVersionFirmwareByte]) + " " +
                std::to_string(v[addressed::kVersionCrcByte]) + " " +
                std::to_string(crc8Of(ByteView(v).first(addressed::kVersionCrcByte))));
      console("Не корректна контрольная сумма!frimwarepac ");
      setFindButtonReady(true);
      return;
    }
    {
      std::lock_guard lock(stateMutex_);
      firmware_ = v[addressed::kVersionFirmwareByte];
    }
    console("firmware = " + std::to_string(v[addressed::kVersionFirmwareByte]));
  }
  infwin(2);
  {
    // Tasks asked for before an earlier connection dropped never run against this one.
    std::lock_guard lock(queueMutex_);
    std::erase_if(queue_, [](const std::string& t) { return t != kStatusTask; });
  }
  connect_ = true;
  emit connectedChanged(true);
}

void Link::Nondata() {
  infwin(1);
  ser_->close();
  const bool was = connect_.exchange(false);
  setFindButtonReady(true);
  ProgressBar(0);
  form_.set(Field::LabelCNT, "0");
  form_.set(Field::Labellevel, "0");
  form_.set(Field::LabelTemp, "0");
  if (was) emit connectedChanged(false);
}

// ---- polling worker -----------------------------------------------------------------

void Link::cycle() {
  while (connect_ && !stop_) {
    std::optional<std::string> task;
    {
      std::lock_guard lock(queueMutex_);
      if (!queue_.empty()) {
        task = queue_.front();
        queue_.pop_front();
      }
    }
    if (task) task_processor(*task);

    bool queued;
    {
      std::lock_guard lock(queueMutex_);
      queued = std::find(queue_.begin(), queue_.end(), kStatusTask) != queue_.end();
      if (!queued) queue_.push_back(kStatusTask);
    }
    if (!queued) pause(kPollSleep);
  }
}

void Link::task_processor(const std::string& name) {
  if (name != kStatusTask) set_ = false;
  if (name == kStatusTask) {
    status();
    return;
  }
  if (!driver_) return;
  using Op = void (SensorDriver::*)();
  static const std::pair<const char*, Op> kTasks[] = {
      {"EmptyCurrent", &SensorDriver::EmptyCurrent}, {"FullCurrent", &SensorDriver::FullCurrent},
      {"Emptyforced", &SensorDriver::Emptyforced},   {"Fullforced", &SensorDriver::Fullforced},
      {"Install", &SensorDriver::F2},
  };
  for (const auto& [taskName, op] : kTasks)
    if (name == taskName) (driver_.get()->*op)();
}

void Link::status() {
  if (driver_ && kind_ != SensorKind::NONE) driver_->status();
}

void Link::ProgressBar(double level) {
  const double percent = barPercent(kind_, level, form_.get(Field::varFrequency) == "1", progressbar_Diapazon_);
  form_.set(Field::valueP, numberText(percent));
}

void Link::stabilization(uint32_t cnt) {
  if (auto banner = stabilizer_.feed(cnt, form_.get(Field::varS))) infwin(*banner);
}

// ---- session: the port ----------------------------------------------------------------

bool Link::send(ByteView frame) {
  serveRefresh();
  return !stop_ && ser_ && ser_->write(frame);
}

std::optional<Bytes> Link::receive(std::size_t n) {
  serveRefresh();
  if (stop_ || !ser_) return std::nullopt;
  return ser_->read(n);
}

void Link::discardInput() {
  if (ser_ && ser_->isOpen()) ser_->readAll();
}

bool Link::setBaudRate(int baud) { return ser_ && ser_->setBaudRate(baud); }

bool Link::reopen() {
  if (!ser_ || stop_) return false;
  ser_->close();
  std::string error;
  if (!ser_->open(&error)) {
    console("Не удалось открыть порт " + ser_->portName() + ": " + error);
    return false;
  }
  return true;
}

}  // namespace tavrin
