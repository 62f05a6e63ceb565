// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/console.h"

#include "connection/credentials.h"

#ifdef _WIN32
#include <windows.h>
#include <io.h>
#else
#include <csignal>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace tavrin::cli {

#ifdef _WIN32

namespace {
std::atomic<bool>* stopFlag = nullptr;

BOOL WINAPI onConsoleEvent(DWORD event) {
  if (!stopFlag) return FALSE;
  stopFlag->store(true);
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: return TRUE;
    default:
      // A closed console ends the process once this returns: wait here while main() stops
      // the exchange and closes the port; its return ends the process, this wait with it.
      ::Sleep(INFINITE);
      return TRUE;
  }
}
}  // namespace

bool isTerminal(std::FILE* f) {
  DWORD mode = 0;
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(f)));
  return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

void stopOnInterrupt(std::atomic<bool>& stop) {
  stopFlag = &stop;
  ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

HiddenLine readLineWithoutEcho(const std::string& prompt, const std::atomic<bool>& stop, std::size_t limit) {
  HiddenLine result;
  const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  DWORD saved = 0;
  if (in == INVALID_HANDLE_VALUE || !::GetConsoleMode(in, &saved)) {
    result.noTerminal = true;
    return result;
  }
  // Line input without echo; Ctrl+C still reaches the handler above.
  if (!::SetConsoleMode(in, (saved & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT)) {
    result.echoStayedOn = true;
    return result;
  }
  std::fputs(prompt.c_str(), stderr);
  std::fflush(stderr);
  std::wstring typed;
  typed.reserve(limit);  // no reallocation leaves copies behind
  bool complete = false;
  for (;;) {
    wchar_t c = 0;
    DWORD n = 0;
    if (!::ReadConsoleW(in, &c, 1, &n, nullptr) || n == 0 || stop.load()) break;
    if (c == L'\n') {
      complete = true;
      break;
    }
    if (c != L'\r' && typed.size() < limit) typed.push_back(c);
  }
  ::SetConsoleMode(in, saved);
  std::fputc('\n', stderr);
  if (complete) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, typed.data(), static_cast<int>(typed.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string line(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, typed.data(), static_cast<int>(typed.size()), line.data(), size, nullptr,
                          nullptr);
    result.line = std::move(line);
  }
  ::SecureZeroMemory(typed.data(), typed.size() * sizeof(wchar_t));
  return result;
}

#else

namespace {
std::atomic<bool>* stopFlag = nullptr;
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void onSignal(int) {
  if (stopFlag) stopFlag->store(true);
}
}  // namespace

bool isTerminal(std::FILE* f) { return ::isatty(::fileno(f)) == 1; }

void stopOnInterrupt(std::atomic<bool>& stop) {
  stopFlag = &stop;
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read waiting on the terminal returns, so the stop is seen at once.
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

HiddenLine readLineWithoutEcho(const std::string& prompt, const std::atomic<bool>& stop, std::size_t limit) {
  HiddenLine result;
  termios saved{};
  if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &saved) != 0) {
    result.noTerminal = true;
    return result;
  }
  termios quiet = saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  quiet.c_lflag |= ECHONL;  // the Enter key still ends the prompt's line
  // Echo goes off before the prompt shows: nothing typed after the prompt is echoed.
  if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) != 0) {
    result.echoStayedOn = true;
    return result;
  }
  std::fputs(prompt.c_str(), stderr);
  std::fflush(stderr);
  std::string line;
  line.reserve(limit);  // no reallocation leaves copies behind
  bool complete = false;
  for (;;) {
    char c = 0;
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n == 1) {
      if (c == '\n') {
        complete = true;
        break;
      }
      if (line.size() < limit) line.push_back(c);
      continue;
    }
    // SIGINT interrupts the read: give the terminal back, then stop.
    if (n < 0 && errno == EINTR && !stop.load()) continue;
    break;
  }
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  if (!complete) {
    std::fputc('\n', stderr);
    forgetSecret(line);
    return result;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  result.line = std::move(line);
  return result;
}

#endif

}  // namespace tavrin::cli
