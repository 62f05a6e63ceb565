// SPDX-License-Identifier: GPL-3.0-or-later
// Work that waits for a window's first painted frame: what a user sees first is drawn
// before anything that only matters later (the window icon's decoding), and the start-up
// benchmark can stop its clock where the user's eye starts. Qt Widgets only, so that the
// benchmark's bare window uses the same hook without the program's libraries.
#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <utility>

#if defined(Q_OS_UNIX)
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace tavrin {

// Runs `then` once, as soon as the paint of `window`'s first frame has been handed on (a
// zero timer runs after the repaint that delivered the paint event, flush included).
inline void afterFirstFrame(QWidget& window, std::function<void()> then) {
  class Watch : public QObject {
   public:
    Watch(QWidget& w, std::function<void()> f) : QObject(&w), then_(std::move(f)) { w.installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* e) override {
      if (e->type() == QEvent::Paint && then_) {
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
          auto f = std::exchange(then_, {});
          f();
          deleteLater();
        });
      }
      return false;
    }

   private:
    std::function<void()> then_;
  };
  new Watch(window, std::move(then));
}

// With TAVRIN_REPORT_FIRST_FRAME set: at the first painted frame, prints
// "first-frame MONOTONIC_NS PEAK_RSS_KB" and ends the process on the spot, so that what is
// counted (instructions, time, memory) is exec to first frame and nothing after.
inline void reportFirstFrameIfAsked(QWidget& window) {
#if defined(Q_OS_UNIX)
  if (!qEnvironmentVariableIsSet("TAVRIN_REPORT_FIRST_FRAME")) return;
  afterFirstFrame(window, [] {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("first-frame %lld %ld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                usage.ru_maxrss);
    std::fflush(stdout);
    ::_exit(0);
  });
#else
  (void)window;
#endif
}

}  // namespace tavrin
