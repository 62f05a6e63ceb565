// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up as a user sees it: the real `tavrin-monitor --demo addressed`, from exec to its
// first painted frame, against a bare Qt Widgets program showing one label
// (bare_label_window), in instructions (callgrind, steady on a busy machine), wall time
// (minimum and median of several runs) and peak memory. Both report their first frame and
// end there (TAVRIN_REPORT_FIRST_FRAME), so nothing after it is counted. Prints figures and
// ratios; asserts nothing. Needs a display: bench/run gives it a virtual one.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

#include "figure.h"

namespace {

struct Program {
  const char* name;
  QString path;
  QStringList args;
};

struct FirstFrame {
  double ms = 0;  // from just before exec to the first frame
  double kb = 0;  // peak resident memory by then
};

long long monotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

QProcessEnvironment environmentFor(const QString& configDir) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TAVRIN_REPORT_FIRST_FRAME", "1");
  // Nothing remembered from the user's own runs changes what is measured.
  env.insert("XDG_CONFIG_HOME", configDir);
  return env;
}

// One run of `program`, possibly under `wrapper` (valgrind and its options).
std::optional<FirstFrame> firstFrame(const Program& program, const QString& configDir, const QStringList& wrapper = {}) {
  QProcess p;
  p.setProcessEnvironment(environmentFor(configDir));
  p.setProcessChannelMode(QProcess::SeparateChannels);
  const QStringList command = wrapper + QStringList{program.path} + program.args;
  const long long started = monotonicNs();
  p.start(command.front(), command.mid(1));
  if (!p.waitForFinished(180000)) {
    p.kill();
    p.waitForFinished();
    return std::nullopt;
  }
  long long ns = 0;
  double kb = 0;
  // The program's console lines come first.
  const QByteArray out = p.readAllStandardOutput();
  const qsizetype at = out.indexOf("first-frame ");
  if (at < 0 || std::sscanf(out.constData() + at, "first-frame %lld %lf", &ns, &kb) != 2) return std::nullopt;
  return FirstFrame{static_cast<double>(ns - started) / 1e6, kb};
}

// Instructions from exec to the first frame, counted by callgrind.
std::optional<double> instructions(const Program& program, const QString& configDir, const QString& outFile) {
  if (!firstFrame(program, configDir, {"valgrind", "--tool=callgrind", "--callgrind-out-file=" + outFile}))
    return std::nullopt;
  QFile f(outFile);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  while (!f.atEnd()) {
    const QByteArray line = f.readLine().trimmed();
    for (const char* key : {"summary: ", "totals: "})
      if (line.startsWith(key)) return line.mid(static_cast<qsizetype>(std::strlen(key))).split(' ').front().toDouble();
  }
  return std::nullopt;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir config;
  const Program bare{"bare labelled window", TAVRIN_BARE_WINDOW_PATH, {}};
  const Program monitor{"tavrin-monitor --demo addressed", TAVRIN_MONITOR_PATH, {"--demo", "addressed"}};

  constexpr int kRuns = 9;
  struct Runs {
    std::vector<double> ms, kb;
  } bareRuns, monitorRuns;
  for (int i = 0; i < kRuns; ++i) {
    for (auto [program, into] : {std::pair{&bare, &bareRuns}, std::pair{&monitor, &monitorRuns}}) {
      if (const auto f = firstFrame(*program, config.path())) {
        into->ms.push_back(f->ms);
        into->kb.push_back(f->kb);
      }
    }
  }
  if (bareRuns.ms.empty() || monitorRuns.ms.empty()) {
    std::printf("no figures: the programs did not report their first frame (is there a display?)\n");
    return 0;
  }
  std::printf("exec to first painted frame (%zu and %zu runs)\n", bareRuns.ms.size(), monitorRuns.ms.size());
  std::printf("  %-34s min %7.1f ms  median %7.1f ms  peak %6.1f MB\n", bare.name, minimum(bareRuns.ms),
              median(bareRuns.ms), median(bareRuns.kb) / 1024);
  std::printf("  %-34s min %7.1f ms  median %7.1f ms  peak %6.1f MB\n", monitor.name, minimum(monitorRuns.ms),
              median(monitorRuns.ms), median(monitorRuns.kb) / 1024);
  tavrin::bench::figure("start-up to first frame, min", minimum(monitorRuns.ms), minimum(bareRuns.ms), "ms", 1.5);
  tavrin::bench::figure("start-up to first frame", median(monitorRuns.ms), median(bareRuns.ms), "ms", 1.5);
  tavrin::bench::figure("peak memory at first frame", median(monitorRuns.kb) / 1024, median(bareRuns.kb) / 1024, "MB",
                        1.3);

  if (QStandardPaths::findExecutable("valgrind").isEmpty()) {
    std::printf("instructions: valgrind is not installed\n");
    return 0;
  }
  const auto bareIr = instructions(bare, config.path(), config.filePath("bare.callgrind"));
  const auto monitorIr = instructions(monitor, config.path(), config.filePath("monitor.callgrind"));
  if (!bareIr || !monitorIr) {
    std::printf("instructions: callgrind gave no count\n");
    return 0;
  }
  std::printf("  instructions to first frame: %.1f M against %.1f M\n", *monitorIr / 1e6, *bareIr / 1e6);
  tavrin::bench::figure("start-up instructions", *monitorIr / 1e6, *bareIr / 1e6, "M", 1.3);
  return 0;
}
