// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up time to an exposed window and peak memory, for the program's window and for a
// bare window of the same size: the floor a Qt Widgets program cannot go below here.
// Prints figures and their ratio; asserts nothing. Runs under whatever QT_QPA_PLATFORM is
// set (offscreen when there is no display).
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

#include "figure.h"
#include "app/link_wiring.h"
#include "app/main_window.h"
#include "app/theme.h"
#include "app/translations.h"
#include "connection/link.h"
#include "ui/form_model.h"

namespace {

// Child: builds one window, waits until it is exposed, prints "ms kB".
int child(int argc, char** argv, bool bare) {
  QElapsedTimer clock;
  clock.start();
  QApplication app(argc, argv);
  std::unique_ptr<tavrin::FormModel> model;
  std::unique_ptr<tavrin::Link> link;
  std::unique_ptr<QWidget> window;
  if (bare) {
    window = std::make_unique<QWidget>();
    window->setFixedSize(550, 590);
  } else {
    // As the program does before its window: Qt's own texts in Russian, the window icon.
    tavrin::installQtTranslations(app);
    app.setWindowIcon(tavrin::theme::programIcon());
    model = std::make_unique<tavrin::FormModel>();
    tavrin::LinkOptions options;
    options.scan.system = false;
    link = std::make_unique<tavrin::Link>(*model, options);
    tavrin::presentOnForm(*link, *model);
    tavrin::theme::set_app_style(app);
    window = std::make_unique<tavrin::MainWindow>(*model, *link);
    link->start();
  }
  window->show();
  while (!(window->windowHandle() && window->windowHandle()->isExposed()) && clock.elapsed() < 10000)
    app.processEvents(QEventLoop::AllEvents, 1);
  const double ms = clock.nsecsElapsed() / 1e6;
  // The pages built after the first frame count towards the peak.
  auto* programWindow = dynamic_cast<tavrin::MainWindow*>(window.get());
  while (programWindow && !programWindow->pagesBuilt() && clock.elapsed() < 10000)
    app.processEvents(QEventLoop::AllEvents, 1);
  app.processEvents();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%.1f %ld\n", ms, usage.ru_maxrss);
  if (link) link->shutdown();
  return 0;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && (std::string(argv[1]) == "--bare" || std::string(argv[1]) == "--window"))
    return child(argc, argv, std::string(argv[1]) == "--bare");

  constexpr int kRuns = 7;
  struct Figures {
    std::vector<double> ms, kb;
  } bare, full;
  for (int i = 0; i < kRuns; ++i) {
    for (auto [flag, into] : {std::pair{"--bare", &bare}, std::pair{"--window", &full}}) {
      QProcess p;
      p.start(argv[0], {flag});
      p.waitForFinished(30000);
      double ms = 0, kb = 0;
      if (std::sscanf(p.readAllStandardOutput().constData(), "%lf %lf", &ms, &kb) == 2) {
        into->ms.push_back(ms);
        into->kb.push_back(kb);
      }
    }
  }
  if (bare.ms.empty() || full.ms.empty()) {
    std::printf("no figures: the child processes did not report\n");
    return 0;
  }
  std::printf("start-up to exposed window (median of %d, platform %s)\n", kRuns,
              qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? "default" : qgetenv("QT_QPA_PLATFORM").constData());
  std::printf("  bare window     %7.1f ms  peak %6.1f MB\n", median(bare.ms), median(bare.kb) / 1024);
  std::printf("  program window  %7.1f ms  peak %6.1f MB\n", median(full.ms), median(full.kb) / 1024);
  std::printf("  ratio           %7.2f x    %7.2f x\n", median(full.ms) / median(bare.ms),
              median(full.kb) / median(bare.kb));
  tavrin::bench::figure("start-up to exposed window", median(full.ms), median(bare.ms), "ms", 1.5);
  tavrin::bench::figure("peak memory", median(full.kb) / 1024, median(bare.kb) / 1024, "MB", 1.35);
  return 0;
}
