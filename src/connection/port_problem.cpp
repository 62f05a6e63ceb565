#include "connection/port_problem.h"

#include <QFileInfo>
#include <QSerialPortInfo>

namespace tavrin {

namespace {
// The device file behind a port; Qt keeps "/dev/pts/3" as "pts/3".
QString devicePath(const QSerialPort& port) {
  const QString name = port.portName();
  if (name.startsWith('/')) return name;
  const QString location = QSerialPortInfo(name).systemLocation();
  return location.isEmpty() ? "/dev/" + name : location;
}
}  // namespace

OpenFailure describeOpenFailure(const QSerialPort& port) {
  switch (port.error()) {
    case QSerialPort::DeviceNotFoundError:
      return {PortProblem::Missing, "такого порта нет (адаптер отключён или имя неверно)"};
    case QSerialPort::PermissionError: {
      const QFileInfo device(devicePath(port));
      if (device.exists() && (!device.isReadable() || !device.isWritable())) {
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

}  // namespace tavrin
