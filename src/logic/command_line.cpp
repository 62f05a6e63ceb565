// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/command_line.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#include <io.h>
#include <shellapi.h>

#include <cstdlib>
#endif

namespace tavrin {

// Takes the arguments from the wide command line on Windows, or from argv if splitting that fails,
// and readies the console for UTF-8.
QStringList commandLineArguments(int argc, char** argv) {
  QStringList args;
#ifdef _WIN32
  int count = 0;
  if (wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
    for (int i = 0; i < count; ++i) args << QString::fromWCharArray(wide[i]);
    ::LocalFree(wide);
    return args;
  }
#endif
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  return args;
}

#ifdef _WIN32
namespace {
// An atexit handler takes no arguments, so the page to restore waits here; 0 means nothing was
// switched.
UINT consoleCodePage = 0;
void giveCodePageBack() { ::SetConsoleOutputCP(consoleCodePage); }
}  // namespace

void useUtf8Console() {
  const UINT was = ::GetConsoleOutputCP();
  if (was == 0 || was == CP_UTF8 || consoleCodePage != 0 || !::SetConsoleOutputCP(CP_UTF8)) return;
  consoleCodePage = was;
  std::atexit(giveCodePageBack);
}

void attachToCallersConsole() {
  const int out = ::_fileno(stdout);
  // A negative descriptor or handle means no stream: not redirected.
  const bool redirected = out >= 0 && ::_get_osfhandle(out) >= 0;
  if (redirected || !::AttachConsole(ATTACH_PARENT_PROCESS)) return;
  std::freopen("CONOUT$", "w", stdout);
  std::freopen("CONOUT$", "w", stderr);
  // Must follow the attach: without a console the code page reads 0 and nothing is switched.
  useUtf8Console();
}
#else
void useUtf8Console() {}
void attachToCallersConsole() {}
#endif

}  // namespace tavrin
