// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/restore_program.h"

#include <QMessageBox>
#include <QWidget>

#include "connection/link.h"
#include "firmware/program_image.h"
#include "ui/file_dialog.h"
#include "ui/preferences.h"

namespace tavrin {

namespace {
// Settles which bytes a restore sends. give() may store a program beforehand; choose() returns it
// when the port fits, then tries the built-in image, and only then asks for a file. An empty
// result means there is nothing to send, with the reason already on the console, and also passed
// to refuse when the chosen file could not be used.
const char* const kTitle = QT_TRANSLATE_NOOP("tavrin::RestoreProgram", "Восстановление ПО");
}  // namespace

RestoreProgram::RestoreProgram(QWidget* parent, Link& link) : link_(link) {
  askFile = [parent] {
    return askOpenFile(parent, tr("Файл ПО датчика"), preferences::Folder::Firmware, tr("Образ ПО (*.bin)"));
  };
  refuse = [parent](const QString& why) { QMessageBox::warning(parent, tr(kTitle), why); };
}

void RestoreProgram::give(Bytes program, const std::string& from, std::string onlyFor) {
  given_ = std::move(program);
  onlyFor_ = std::move(onlyFor);
  // Reads the member onlyFor_, because the parameter has just been moved from.
  link_.consoleLine("Файл ПО для восстановления: " + from + (onlyFor_.empty() ? "" : " (только для порта " + onlyFor_ + ")"));
}

std::optional<Bytes> RestoreProgram::choose(const std::string& port) {
  // Returns a copy, so given_ serves later restores too. With onlyFor_ "COM3", a restore on COM3
  // gets it and one on COM4 falls through to the next source.
  if (given_ && (onlyFor_.empty() || port == onlyFor_)) return given_;
  if (const auto builtIn = firmware::builtInProgram()) return Bytes(builtIn->begin(), builtIn->end());

  // This build carries no program for real sensors: the technician brings the file.
  const QString path = askFile();
  // Cancelling is no refusal: it leaves a console line but shows no message box.
  if (path.isEmpty()) {
    link_.troubleLine("Восстановление ПО: файл не выбран, ничего не отправлено");
    return std::nullopt;
  }
  const firmware::ProgramFile file = firmware::readProgramFile(path.toStdString());
  if (file.program) {
    link_.consoleLine("Файл ПО для восстановления: " + path.toStdString());
    return file.program;
  }
  // A read error takes precedence over the size. A readable file of 5000 bytes is reported with
  // that number, while one flagged as larger() is described only as «больше».
  const std::string why =
      !file.readError.empty()
          ? "Не удалось прочитать файл " + path.toStdString() + ": " + file.readError
          : "Файл " + path.toStdString() + " не является образом ПО: нужно ровно " +
                std::to_string(bootloader::kProgramSize) + " байт (42 x 128), в файле " +
                (file.larger() ? std::string("больше") : std::to_string(file.size));
  link_.troubleLine(why + "; ничего не отправлено");
  // The same in the window's language.
  refuse(!file.readError.empty()
             ? tr("Не удалось прочитать файл %1: %2").arg(path, QString::fromStdString(file.readError))
             : tr("Файл %1 не является образом ПО: нужно ровно %2 байт (42 x 128), в файле %3")
                   .arg(path, QString::number(bootloader::kProgramSize),
                        file.larger() ? tr("больше") : QString::number(file.size)));
  return std::nullopt;
}

}  // namespace tavrin
