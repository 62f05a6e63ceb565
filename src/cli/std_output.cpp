// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/std_output.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "cli/cli_help.h"
#include "cli/cli_text.h"
#include "cli/exit_status.h"

namespace tavrin::cli {

namespace {

// The restore writes its progress from the link thread's callbacks while the main thread
// may print: one lock for both, and the first failure's errno kept with it.
std::mutex outputMutex;
// Set under `outputMutex` and never cleared; atomic so that outputFailed() can read it without the
// lock.
std::atomic<bool> failed{false};
// Read and written only with `outputMutex` held.
int failedErrno = 0;

// The caller holds `outputMutex` and calls this straight after the failed operation, before
// anything else can change errno. Later failures leave the first reason in place.
void noteFailure() {
  if (failed.exchange(true)) return;
  failedErrno = errno;
}

}  // namespace

bool writeOut(std::string_view text) {
  std::lock_guard lock(outputMutex);
  if (failed.load()) return false;
  // Cleared so that an error left by some earlier call is not reported as the reason.
  errno = 0;
  // Flushing on each call makes a full disk show up here and not at exit, when the result would
  // already count as delivered.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0 ||
      std::ferror(stdout)) {
    noteFailure();
    return false;
  }
  return true;
}

bool outputFailed() { return failed.load(); }

int finishOutput(int status) {
  int error = 0;
  {
    std::lock_guard lock(outputMutex);
    errno = 0;
    // After a known failure there is no further flush.
    if (!failed.load() && (std::fflush(stdout) != 0 || std::ferror(stdout))) noteFailure();
    if (!failed.load()) return status;
    error = failedErrno;
  }
  // A stream can fail without setting errno, and strerror(0) would then describe a success.
  const std::string why = error != 0 ? std::string(std::strerror(error)) : std::string("?");
  std::fprintf(stderr, "tavrin-cli: %s\n", say(TavrinCli::tr("не удалось записать вывод: %1"), {why}).c_str());
  std::fflush(stderr);
  return status == Ok ? OutputFailed : status;
}

// Hands `status` back so that a caller can report and return in one statement.
int fail(int status, const std::string& why) {
  std::fprintf(stderr, "tavrin-cli: %s\n", why.c_str());
  return status;
}

int usage(const std::string& command, const std::string& why) {
  std::fprintf(stderr, "tavrin-cli: %s\n%s\n", why.c_str(), tryHelpLine(command).c_str());
  return BadInput;
}

void notice(const std::string& line) {
  std::fprintf(stderr, "tavrin-cli: %s\n", line.c_str());
  std::fflush(stderr);
}

}  // namespace tavrin::cli
