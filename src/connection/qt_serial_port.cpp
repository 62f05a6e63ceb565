// SPDX-License-Identifier: GPL-3.0-or-later
#include "connection/qt_serial_port.h"

#include <QElapsedTimer>

#if defined(Q_OS_UNIX)
#include <poll.h>
#endif
#if defined(Q_OS_LINUX)
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

#include "connection/port_problem.h"

namespace tavrin {

namespace {
constexpr int kSliceMs = 50;

// A terminal whose other end has gone (an adapter unplugged, a pseudo-terminal's master
// closed) signals hang-up, while its waits only time out as if the sensor were silent.
bool hungUp(const QSerialPort& port) {
#if defined(Q_OS_UNIX)
  pollfd p{static_cast<int>(port.handle()), POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#else
  (void)port;
  return false;
#endif
}
#if defined(Q_OS_LINUX)
// A port of a USB serial adapter (ttyUSB*), the kind with a latency timer: its device's
// subsystem is usb-serial.
bool isUsbSerialPort(const QSerialPort& port) {
  const QString base = port.portName().section('/', -1);
  const QString subsystem =
      QFileInfo(QStringLiteral("/sys/class/tty/%1/device/subsystem").arg(base)).canonicalFilePath();
  return subsystem.endsWith(QLatin1String("/usb-serial"));
}
#endif

struct LowLatency {
  std::optional<int> flagsBefore;  // to put back on close; none when nothing was changed
  std::string refusal;             // why a USB serial port kept its timer
};

// A USB adapter (FTDI's above all) holds back a reply shorter than its packet until its
// latency timer runs out, 16 ms by default: with the port's low-latency flag it is 1 ms.
// A port with no such flag (a pseudo-terminal, a driver without it) is used as it is; only a
// USB serial port's refusal is worth a word, since its replies will come late.
LowLatency askLowLatency(const QSerialPort& port) {
#if defined(Q_OS_LINUX)
  const int fd = static_cast<int>(port.handle());
  serial_struct ss{};
  const auto refused = [&port](int error) {
    return isUsbSerialPort(port) ? LowLatency{std::nullopt, std::strerror(error)} : LowLatency{};
  };
  if (::ioctl(fd, TIOCGSERIAL, &ss) != 0) return refused(errno);
  if ((ss.flags & ASYNC_LOW_LATENCY) != 0) return {};
  const int before = ss.flags;
  ss.flags |= ASYNC_LOW_LATENCY;
  if (::ioctl(fd, TIOCSSERIAL, &ss) != 0) return refused(errno);
  return {before, {}};
#else
  (void)port;
  return {};
#endif
}

void restoreSerialFlags(const QSerialPort& port, int flags) {
#if defined(Q_OS_LINUX)
  const int fd = static_cast<int>(port.handle());
  serial_struct ss{};
  if (::ioctl(fd, TIOCGSERIAL, &ss) != 0) return;
  ss.flags = flags;
  ::ioctl(fd, TIOCSSERIAL, &ss);
#else
  (void)port;
  (void)flags;
#endif
}
}  // namespace

QtSerialPort::QtSerialPort(StopSignal stop)
    : stop_(std::move(stop)), port_(std::make_unique<QSerialPort>()) {}

QtSerialPort::~QtSerialPort() { close(); }

void QtSerialPort::setPortName(const std::string& name) {
  port_->setPortName(QString::fromStdString(name));
}

std::string QtSerialPort::portName() const { return port_->portName().toStdString(); }

bool QtSerialPort::open(std::string* error) {
  if (port_->isOpen()) {
    if (error) *error = "port is already open";
    return false;
  }
  port_->setBaudRate(baud_);
  port_->setDataBits(QSerialPort::Data8);
  port_->setParity(QSerialPort::NoParity);
  port_->setStopBits(QSerialPort::OneStop);
  port_->setFlowControl(QSerialPort::NoFlowControl);
  port_->clearError();
  if (!port_->open(QIODevice::ReadWrite)) {
    if (error) *error = describeOpenFailure(*port_).text;
    return false;
  }
  // A pseudo-terminal has no modem lines; failing to raise them is harmless.
  port_->setDataTerminalReady(true);
  port_->setRequestToSend(true);
  port_->clearError();
  port_->clear(QSerialPort::AllDirections);
  LowLatency latency = askLowLatency(*port_);
  flagsBefore_ = latency.flagsBefore;
  notice_.clear();
  if (!latency.refusal.empty())
    notice_ = "порт " + portName() + " не принял режим малой задержки (" + latency.refusal +
              "): адаптер USB может задерживать ответы на 16 мс";
  broken_ = false;
  return true;
}

void QtSerialPort::close() {
  if (port_->isOpen()) {
    if (flagsBefore_) restoreSerialFlags(*port_, *flagsBefore_);
    port_->close();
  }
  flagsBefore_.reset();
  notice_.clear();
  broken_ = false;
}

bool QtSerialPort::isOpen() const { return port_->isOpen() && !broken_; }

bool QtSerialPort::setBaudRate(int baud) {
  baud_ = baud;
  if (!port_->isOpen()) return true;
  return port_->setBaudRate(baud);
}

bool QtSerialPort::failed() const {
  const auto e = port_->error();
  return e != QSerialPort::NoError && e != QSerialPort::TimeoutError &&
         e != QSerialPort::UnsupportedOperationError;
}

bool QtSerialPort::write(ByteView bytes) {
  if (!isOpen() || stopping()) return false;
  port_->clearError();
  const qint64 n = port_->write(reinterpret_cast<const char*>(bytes.data()),
                                static_cast<qint64>(bytes.size()));
  if (n != static_cast<qint64>(bytes.size()) || failed()) {
    broken_ = true;
    return false;
  }
  return flush();
}

bool QtSerialPort::flush() {
  if (!isOpen()) return false;
  while (port_->bytesToWrite() > 0) {
    if (stopping()) return false;
    port_->clearError();
    if (!port_->waitForBytesWritten(kSliceMs) && failed()) {
      broken_ = true;
      return false;
    }
  }
  return true;
}

std::optional<Bytes> QtSerialPort::read(std::size_t n) {
  if (!isOpen() || stopping()) return std::nullopt;
  Bytes out;
  out.reserve(n);
  QElapsedTimer clock;
  clock.start();
  const qint64 limit = timeout_.count();
  for (;;) {
    // Bytes already buffered never wake a wait, so take them first.
    const qint64 ready = port_->bytesAvailable();
    if (ready > 0 && out.size() < n) {
      const qint64 want = std::min<qint64>(ready, static_cast<qint64>(n - out.size()));
      const QByteArray chunk = port_->read(want);
      out.insert(out.end(), chunk.begin(), chunk.end());
    }
    if (out.size() >= n) return out;
    const qint64 left = limit - clock.elapsed();
    if (left <= 0) return out;
    if (stopping()) return std::nullopt;
    port_->clearError();
    const bool woke = port_->waitForReadyRead(static_cast<int>(std::min<qint64>(left, kSliceMs)));
    if ((!woke && failed()) || (port_->bytesAvailable() == 0 && (!port_->isOpen() || hungUp(*port_)))) {
      broken_ = true;
      return std::nullopt;
    }
  }
}

std::optional<Bytes> QtSerialPort::readAll() {
  if (!isOpen()) return std::nullopt;
  // Let the notifier-less port pick up what the driver holds, without waiting.
  port_->clearError();
  port_->waitForReadyRead(0);
  if (failed()) {
    broken_ = true;
    return std::nullopt;
  }
  const QByteArray all = port_->readAll();
  return Bytes(all.begin(), all.end());
}

}  // namespace tavrin
