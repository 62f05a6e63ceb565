// SPDX-License-Identifier: GPL-3.0-or-later
#include "connection/port_problem.h"

#include <QFileInfo>
#include <QSerialPortInfo>
#include <string_view>

namespace tavrin {

namespace {
// Turns a failed open into text and back. describeOpenFailure() sorts the port's error into a kind
// and a reason, the two line builders wrap that reason with the port's name, and splitLine() takes
// such a line apart again. Builders and parser share these constants, so a change of wording here
// keeps both in step.
constexpr std::string_view kScanSkippedStart = "Порт ";
constexpr std::string_view kScanSkippedMiddle = " не открывается: ";
constexpr std::string_view kOpenFailureStart = "Не удалось открыть порт ";
constexpr std::string_view kOpenFailureMiddle = ": ";

// `line` as start + port + middle + why; the port is the shortest that fits, as a port
// name holds no ": ".
std::optional<UnopenedPort> splitLine(std::string_view line, std::string_view start, std::string_view middle) {
  if (!line.starts_with(start)) return std::nullopt;
  // Starting one character in rules out an empty port name. "Порт COM3 не открывается: занят"
  // gives "COM3" and "занят"; a later ": " stays within the reason.
  const std::size_t at = line.find(middle, start.size() + 1);
  // A line that ends right after the middle has no reason and is not accepted.
  if (at == std::string_view::npos || at + middle.size() >= line.size()) return std::nullopt;
  return UnopenedPort{std::string(line.substr(start.size(), at - start.size())),
                      std::string(line.substr(at + middle.size()))};
}

// The device file behind a port; Qt keeps "/dev/pts/3" as "pts/3".
QString devicePath(const QSerialPort& port) {
  const QString name = port.portName();
  if (name.startsWith('/')) return name;
  const QString location = QSerialPortInfo(name).systemLocation();
  // When Qt reports no location, the name is taken as relative to /dev, so "pts/3" becomes
  // "/dev/pts/3".
  return location.isEmpty() ? "/dev/" + name : location;
}
}  // namespace

OpenFailure describeOpenFailure(const QSerialPort& port) {
  switch (port.error()) {
    case QSerialPort::DeviceNotFoundError:
      return {PortProblem::Missing, "такого порта нет (адаптер отключён или имя неверно)"};
    case QSerialPort::PermissionError: {
      const QFileInfo device(devicePath(port));
      // The same error also comes from a port held by another program. Only a device file this
      // user can't both read and write counts as missing rights; otherwise the port is reported
      // busy.
      if (device.exists() && (!device.isReadable() || !device.isWritable())) {
        const auto perms = device.permissions();
        // The group needs both bits: with mode 0640 its members could read but not write, so this
        // branch is taken, while 0660 goes on to name the group.
        if (!(perms & QFile::ReadGroup) || !(perms & QFile::WriteGroup)) {
          // Joining the file's group would not help: no group may open it.
          const std::string owner = device.owner().toStdString();
          return {PortProblem::NoPermission,
                  "нет прав доступа: порт открывает только " +
                      (owner == "root" || owner.empty() ? std::string("администратор (root)")
                                                        : "пользователь " + owner) +
                      "; доступ даёт правило udev, отдающее порт группе dialout (GROUP=\"dialout\", "
                      "MODE=\"0660\"), и членство в ней (sudo usermod -aG dialout $USER, затем войдите в "
                      "систему заново)"};
        }
        const std::string group = device.group().toStdString();
        return {PortProblem::NoPermission,
                "нет прав доступа: порт открывают члены группы " + group +
                    "; добавьте пользователя в эту группу (sudo usermod -aG " + group +
                    " $USER) и войдите в систему заново"};
      }
      return {PortProblem::Busy, "порт занят другой программой; закройте её и повторите поиск"};
    }
    case QSerialPort::OpenError:
      return {PortProblem::Busy, "порт уже открыт"};
    default:
      return {PortProblem::Other, port.errorString().toStdString()};
  }
}

std::string scanSkippedLine(const std::string& port, const std::string& why) {
  return std::string(kScanSkippedStart) + port + std::string(kScanSkippedMiddle) + why;
}

std::string openFailureLine(const std::string& port, const std::string& why) {
  return std::string(kOpenFailureStart) + port + std::string(kOpenFailureMiddle) + why;
}

std::optional<UnopenedPort> unopenedPortOf(const std::string& line) {
  if (auto skipped = splitLine(line, kScanSkippedStart, kScanSkippedMiddle)) return skipped;
  return splitLine(line, kOpenFailureStart, kOpenFailureMiddle);
}

std::vector<UnopenedPort> unopenedPortsOf(const std::vector<std::string>& lines) {
  std::vector<UnopenedPort> ports;
  // Order and repeats are kept, so a port named in two lines appears twice.
  for (const auto& line : lines)
    if (auto port = unopenedPortOf(line)) ports.push_back(std::move(*port));
  return ports;
}

Outcome portUnopened(const std::string& line) {
  Reason why = saidReason(line);
  // Parsed back from the text, so a line built in neither form leaves this list empty.
  why.unopened = unopenedPortsOf({line});
  return {Outcome::PortUnopened, std::move(why)};
}

}  // namespace tavrin
