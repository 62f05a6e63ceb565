// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/pty_line.h"

#if defined(__unix__)

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace tavrin::sim {

namespace {
// How long to wait before looking again at a line that reports an error.
constexpr auto kErrorPause = std::chrono::milliseconds(20);

int baudFromSpeed(speed_t s) {
  switch (s) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    default: return 0;
  }
}
}  // namespace

std::unique_ptr<PtyLine> PtyLine::open() {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) return nullptr;
  // Neither end may live on in a program a test starts: its copy would keep the line up
  // after a hang-up and the pseudo-terminal's number taken after the test.
  fcntl(master, F_SETFD, FD_CLOEXEC);
  char name[128];
  if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
    ::close(master);
    return nullptr;
  }
  std::unique_ptr<PtyLine> line(new PtyLine(master, name));
  if (const char* dir = std::getenv("TAVRIN_SIM_LINK_DIR"); dir && *dir) {
    static std::atomic<unsigned> made{0};
    const std::string link = std::string(dir) + "/pty-" + std::to_string(::getpid()) + "-" + std::to_string(++made);
    if (::symlink(name, link.c_str()) == 0) line->name_ = line->link_ = link;
  }
  line->slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (line->slave_ >= 0) {
    termios t{};
    if (tcgetattr(line->slave_, &t) == 0) {
      cfmakeraw(&t);
      cfsetispeed(&t, B19200);
      cfsetospeed(&t, B19200);
      tcsetattr(line->slave_, TCSANOW, &t);
    }
  }
  return line;
}

PtyLine::PtyLine(int master, std::string name) : master_(master), name_(std::move(name)) {}

PtyLine::~PtyLine() { hangUp(); }

void PtyLine::servingThreadStarted() {
#if defined(__linux__)
  // Wire time is emulated by sleeping; the default 50 us timer slack would add to every reply.
  prctl(PR_SET_TIMERSLACK, 1000UL);
#endif
}

std::size_t PtyLine::receive(Bytes& into, std::chrono::milliseconds timeout) {
  pollfd p{master_, POLLIN, 0};
  int r = 0;
  do r = ::poll(&p, 1, static_cast<int>(timeout.count()));
  while (r < 0 && errno == EINTR);
  if (r > 0 && (p.revents & POLLIN)) {
    uint8_t buf[512];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n > 0) {
      into.insert(into.end(), buf, buf + n);
      return static_cast<std::size_t>(n);
    }
    // EIO while no one has the slave open; our own slave descriptor normally prevents it.
    std::this_thread::sleep_for(kErrorPause);
  } else if (r > 0 && (p.revents & (POLLHUP | POLLERR))) {
    std::this_thread::sleep_for(kErrorPause);
  }
  return 0;
}

void PtyLine::send(ByteView bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

int PtyLine::baud() const {
  const int slave = slave_;
  if (slave < 0) return 0;
  termios t{};
  if (tcgetattr(slave, &t) != 0) return 0;
  return baudFromSpeed(cfgetospeed(&t));
}

void PtyLine::hangUp() {
  // Both sides go: with no slave descriptor left on our side the program's port sees the
  // line end.
  const int master = master_.exchange(-1);
  const int slave = slave_.exchange(-1);
  if (master >= 0 && !link_.empty()) ::unlink(link_.c_str());
  if (master >= 0) ::close(master);
  if (slave >= 0) ::close(slave);
}

}  // namespace tavrin::sim

#endif
