// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/password_input.h"

#include "cli/cli_text.h"

#include "connection/credentials.h"

#include <QFile>
#include <algorithm>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <termios.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace tavrin::cli {

namespace {
// Far more than any password; a larger file is the wrong file.
constexpr qint64 kMaxPasswordFile = 4096;
constexpr std::size_t kMaxTypedPassword = 1024;
}  // namespace

std::optional<std::string> passwordFromFile(const std::string& path, std::string* why) {
#ifdef Q_OS_UNIX
  // Refused, as a private key is, while anyone but its owner may read or change it.
  struct stat st{};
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
  QByteArray content = file.read(kMaxPasswordFile + 1);
  if (content.size() > kMaxPasswordFile) {
    content.fill('\0');
    *why = say(TavrinCli::tr("файл пароля %1 слишком велик для файла пароля"), {path});
    return std::nullopt;
  }
  std::string line(content.constData(), static_cast<std::size_t>(content.size()));
  content.fill('\0');
  const auto end = line.find('\n');
  if (end != std::string::npos) line.resize(end);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::optional<std::string> passwordFromTerminal(const std::atomic<bool>& interrupted, std::string* why) {
#ifdef Q_OS_UNIX
  termios saved{};
  if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &saved) != 0) {
    *why = say(TavrinCli::tr("нет терминала, с которого прочесть сервисный пароль: используйте --password-file F"));
    return std::nullopt;
  }
  termios quiet = saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  quiet.c_lflag |= ECHONL;  // the Enter key still ends the prompt's line
  // Echo goes off before the prompt shows: nothing typed after the prompt is echoed.
  if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) != 0) {
    *why = say(TavrinCli::tr("не удаётся отключить эхо терминала: используйте --password-file F"));
    return std::nullopt;
  }
  std::fputs(say(TavrinCli::tr("Сервисный пароль: ")).c_str(), stderr);
  std::fflush(stderr);
  std::string line;
  line.reserve(kMaxTypedPassword);  // no reallocation leaves copies behind
  bool complete = false;
  for (;;) {
    char c = 0;
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n == 1) {
      if (c == '\n') {
        complete = true;
        break;
      }
      if (line.size() < kMaxTypedPassword) line.push_back(c);
      continue;
    }
    // SIGINT interrupts the read (no SA_RESTART): give the terminal back, then stop.
    if (n < 0 && errno == EINTR && !interrupted.load()) continue;
    break;
  }
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  if (!complete) {
    std::fputc('\n', stderr);
    forgetSecret(line);
    *why = interrupted.load() ? say(TavrinCli::tr("прервано: сервисный пароль не введён")) : say(TavrinCli::tr("сервисный пароль не введён"));
    return std::nullopt;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
#else
  (void)interrupted;
  *why = say(TavrinCli::tr("здесь сервисный пароль читается только из файла: используйте --password-file F"));
  return std::nullopt;
#endif
}


}  // namespace tavrin::cli
