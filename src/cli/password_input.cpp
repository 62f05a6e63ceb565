// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/password_input.h"

#include "cli/cli_text.h"
#include "cli/console.h"

#include "connection/credentials.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace tavrin::cli {

namespace {
// Far more than any password; a larger file is the wrong file.
constexpr qint64 kMaxPasswordFile = 4096;
// Typing past this length is dropped without an error, and the whole length is reserved up front
// so the buffer never has to grow.
constexpr std::size_t kMaxTypedPassword = 1024;
}  // namespace

// Returns the file's first line without its ending. Each refusal returns nullopt and writes the
// reason through `why`, which must not be null; an empty file gives an empty string, not nullopt.
std::optional<std::string> passwordFromFile(const std::string& path, std::string* why) {
  // A FIFO would hold open() until something writes into it, past Ctrl+C.
  const QFileInfo info(QString::fromStdString(path));
  // A path that does not exist passes here, so that open() below reports it with the system's own
  // error text.
  if (info.exists() && !info.isFile()) {
    *why = say(TavrinCli::tr("файл пароля %1 не обычный файл (канал, устройство или папка)"), {path});
    return std::nullopt;
  }
#ifdef Q_OS_UNIX
  // Refused, as a private key is, while anyone but its owner may read or change it.
  struct stat st{};
  // 077 covers the group and other bits: mode 0640 leaves 040 and is refused, 0600 leaves 0 and
  // passes.
  if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    *why = say(TavrinCli::tr("файл пароля %1 могут читать другие (режим %2): закройте его командой chmod 600 %1"),
               {path, mode});
    return std::nullopt;
  }
#endif
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    *why = say(TavrinCli::tr("не удаётся прочесть файл пароля %1: %2"), {path, file.errorString().toStdString()});
    return std::nullopt;
  }
  // Asking for one byte over the limit tells a file of exactly 4096 bytes, which is accepted, from
  // a longer one without reading the rest.
  QByteArray content = file.read(kMaxPasswordFile + 1);
  if (content.size() > kMaxPasswordFile) {
    content.fill('\0');
    *why = say(TavrinCli::tr("файл пароля %1 слишком велик для файла пароля"), {path});
    return std::nullopt;
  }
  std::string line(content.constData(), static_cast<std::size_t>(content.size()));
  // The password now lives in `line`, so the copy in the read buffer is overwritten.
  content.fill('\0');
  const auto end = line.find('\n');
  if (end != std::string::npos) line.resize(end);
  // Handles files with Windows line ends: "abc\r\nnote" is cut to "abc\r", then to "abc". Spaces
  // are kept as part of the password.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::optional<std::string> passwordFromTerminal(const std::atomic<bool>& interrupted, std::string* why) {
  HiddenLine typed = readLineWithoutEcho(say(TavrinCli::tr("Сервисный пароль: ")), interrupted, kMaxTypedPassword);
  if (typed.noTerminal) {
    *why = say(TavrinCli::tr("нет терминала, с которого прочесть сервисный пароль: используйте --password-file F"));
    return std::nullopt;
  }
  if (typed.echoStayedOn) {
    *why = say(TavrinCli::tr("не удаётся отключить эхо терминала: используйте --password-file F"));
    return std::nullopt;
  }
  // No line means a stop or the end of input, and the flag picks the message. Pressing Enter alone
  // still counts as a line and returns an empty string.
  if (!typed.line) {
    *why = interrupted.load() ? say(TavrinCli::tr("прервано: сервисный пароль не введён")) : say(TavrinCli::tr("сервисный пароль не введён"));
    return std::nullopt;
  }
  return typed.line;
}

}  // namespace tavrin::cli
