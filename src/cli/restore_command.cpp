// SPDX-License-Identifier: GPL-3.0-or-later
// tavrin-cli restore: the window's firmware restore (passok, restoreJob, fwrun) on the same
// link thread, with the service password from the terminal or a file, the progress on
// standard output, and one exit status for each way a restore can end.
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

#include "cli/cli_help.h"
#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/exit_status.h"
#include "cli/password_input.h"
#include "cli/sensor_link.h"
#include "cli/std_output.h"
#include "connection/credentials.h"
#include "firmware/program_image.h"
#include "firmware/restore.h"
#include "firmware/sha256.h"
#include "protocol/bootloader/image.h"


namespace tavrin::cli {

namespace {

long long steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string powerCycleLine() {
  return say(TavrinCli::tr("Переподключите устройство: выключите и снова включите датчик; восстановление начнётся, когда "
                      "ответит его загрузчик."));
}

// Standard output while a restore runs: on a terminal a bar redrawn in place, otherwise a
// line at each 5 % step (a JSON object with --json). Console lines and prompts reach
// standard error through here, so they never cut through the bar.
class RestoreOutput {
 public:
  RestoreOutput(bool bar, bool json, std::string port, std::optional<double> timeout)
      : bar_(bar), json_(json), port_(std::move(port)), timeout_(timeout) {}

  // The restore has waited `seconds` for the bootloader: on a terminal a line redrawn in
  // place while the image is not yet sent, in JSON one object when the wait starts.
  void waiting(double seconds) {
    std::lock_guard lock(mutex_);
    if (started_) return;
    if (json_ && !waitAnnounced_) {
      waitAnnounced_ = true;
      const QJsonObject o{{"waiting", "bootloader"},
                          {"port", QString::fromStdString(port_)},
                          {"timeout", timeout_ ? QJsonValue(*timeout_) : QJsonValue()}};
      writeOut(QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString() + "\n");
    }
    const int whole = static_cast<int>(seconds);
    if (!bar_ || (waitShown_ && whole == waited_)) return;
    waited_ = whole;
    waitShown_ = true;
    drawBar();
  }

  // A line for the user on standard error; `--quiet` does not drop these.
  void message(const std::string& line) {
    std::lock_guard lock(mutex_);
    eraseBar();
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    drawBar();
  }

  void progress(double percent) {
    std::lock_guard lock(mutex_);
    percent_ = percent;
    if (!started_) eraseBar();  // the wait's line
    started_ = true;
    if (bar_) return drawBar();
    const int step = static_cast<int>(percent / kStep);
    if (step > lastStep_) {
      lastStep_ = step;
      printLine();
    }
  }

  // Ends the bar's line; without a bar, prints how far sending got unless that was the
  // last line printed.
  void finish() {
    std::lock_guard lock(mutex_);
    if (!started_) {
      // The wait's line stays, saying how long it was.
      if (drawn_) writeOut("\n");
      drawn_ = false;
      bar_ = false;
      return;
    }
    if (bar_) {
      drawBar();
      writeOut("\n");
      drawn_ = false;
      bar_ = false;
    } else if (printed_ != percent_) {
      printLine();
    }
    started_ = false;
  }

 private:
  static constexpr double kStep = 5.0;
  static constexpr int kBarWidth = 40;

  void printLine() {
    printed_ = percent_;
    const std::string line = json_ ? QJsonDocument(QJsonObject{{"progress", percent_}}).toJson(QJsonDocument::Compact).toStdString()
                                   : QString::number(percent_, 'f', 1).toStdString() + "%";
    writeOut(line + "\n");
  }
  void drawBar() {
    if (!bar_) return;
    if (!started_) {
      if (!waitShown_) return;
      const std::string seconds = std::to_string(waited_);
      const std::string line =
          timeout_ ? say(TavrinCli::tr("Ожидание загрузчика на %1: %2 с из %3"),
                         {port_, seconds, QString::number(*timeout_).toStdString()})
                   : say(TavrinCli::tr("Ожидание загрузчика на %1: %2 с"), {port_, seconds});
      writeOut("\r\033[K" + line);
      drawn_ = true;
      return;
    }
    const int filled = std::clamp(static_cast<int>(percent_ / 100.0 * kBarWidth), 0, kBarWidth);
    const std::string bar = "\r[" + std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(kBarWidth - filled), '.') + "] " +
                            QString::number(percent_, 'f', 1).rightJustified(5).toStdString() + " %";
    writeOut(bar);
    drawn_ = true;
  }
  void eraseBar() {
    if (!drawn_) return;
    writeOut("\r\033[K");
    drawn_ = false;
  }

  std::mutex mutex_;
  bool bar_;
  const bool json_;
  const std::string port_;
  const std::optional<double> timeout_;
  bool waitAnnounced_ = false;
  bool waitShown_ = false;
  int waited_ = 0;  // whole seconds shown
  bool started_ = false;
  bool drawn_ = false;
  double percent_ = 0;
  double printed_ = -1;
  int lastStep_ = 0;
};

// The program bytes to send: the file given with --image, else the program the build carries
// for real sensors. A build without one has nothing of its own to send.
std::optional<Bytes> programToSend(const CliOptions& o, std::string* why) {
  if (!o.image) {
    if (const auto builtIn = firmware::builtInProgram()) return Bytes(builtIn->begin(), builtIn->end());
    *why = say(TavrinCli::tr("в этой сборке нет программы для датчиков: укажите файл программы в --image FILE"));
    return std::nullopt;
  }
  const firmware::ProgramFile file = firmware::readProgramFile(*o.image);
  if (file.program) return file.program;
  *why = say(TavrinCli::tr("образ %1: %2"), {*o.image, file.problem()});
  return std::nullopt;
}

}  // namespace

int runRestore(const CliOptions& o, const std::atomic<bool>& interrupted) {
  if (!o.words.empty()) return usage("restore", say(TavrinCli::tr("restore не принимает слов")));
  if (o.ports.size() != 1) return usage("restore", say(TavrinCli::tr("для restore нужен один --port P: порт загрузчика датчика")));
  const std::string port = o.ports.front();

  // Everything that can be refused is refused before the port is touched.
  std::string why;
  const std::optional<Bytes> program = programToSend(o, &why);
  if (!program) return fail(BadInput, why);
  const std::string sha = firmware::sha256Hex(*program);

  RestoreOutput output(isTerminal(stdout) && !o.json, o.json, port, o.timeout);
  output.message(say(TavrinCli::tr("Образ программы %1, SHA-256: %2"), {o.image ? *o.image : say(TavrinCli::tr("(встроенный)")), sha}));

  std::optional<std::string> password =
      o.passwordFile ? passwordFromFile(*o.passwordFile, &why) : passwordFromTerminal(interrupted, &why);
  if (!password) return fail(BadInput, why);

  // Set on the link thread as the restore goes.
  std::atomic<bool> started{false};
  // When the wait for the bootloader began, in ms of the steady clock; 0 until then.
  std::atomic<long long> waitingSince{0};
  auto ended = std::make_shared<Completion<firmware::RestoreResult>>();
  firmware::RestoreWatch watch;
  watch.waiting = [&output, &waitingSince, prompted = false]() mutable {
    if (std::exchange(prompted, true)) return;
    waitingSince = std::max<long long>(1, steadyMs());
    output.message(powerCycleLine());
    output.waiting(0);
  };
  watch.progress = [&output, &started](std::size_t sent, std::size_t total) {
    started = true;
    if (sent > 0) output.progress(bootloader::sentPercent(sent, total));
  };
  watch.ended = [ended](const firmware::RestoreResult& r) { ended->set(r); };

  SensorLink link(o, &interrupted, [&output](const std::string& line) { output.message(line); });
  const firmware::RestoreRequest request =
      firmware::passok(link.link(), port, *password, [&program] { return program; }, std::move(watch));
  forgetSecret(*password);
  // While the restore waits for the bootloader: the wait's line, and its end at --timeout.
  std::atomic<bool> done{false};
  std::atomic<bool> timedOut{false};
  std::thread waitWatch([&] {
    while (!done.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      const long long since = waitingSince.load();
      if (since == 0 || started.load()) continue;
      const double seconds = static_cast<double>(steadyMs() - since) / 1000.0;
      output.waiting(seconds);
      // False while the restore is not yet, or no longer, at the bootloader's wait.
      if (o.timeout && seconds >= *o.timeout && !timedOut.load() && link.link().stopBootloaderWait()) timedOut = true;
    }
  });
  // The restore, and the discovery it runs after a complete image, end before this.
  const bool finished = link.call<bool>([](LinkContext&) { return true; }).has_value();
  done = true;
  waitWatch.join();
  output.finish();

  switch (request) {
    case firmware::RestoreRequest::Posted:
    case firmware::RestoreRequest::WrongPassword: break;
    case firmware::RestoreRequest::SensorConnected:
      return fail(Refused, say(TavrinCli::tr("на линии подключен датчик: сначала отключите его")));
    default:
      return fail(Internal, say(TavrinCli::tr("восстановление не началось (см. строки консоли)")));
  }
  const auto restore = ended->waitFor(std::chrono::milliseconds(0));
  const Outcome how = finished && restore ? restore->outcome : Outcome::Closing;
  const ExitStatus status = exitStatusOf(how, started ? Stage::Sending : Stage::Restore);
  switch (how.ending) {
    case Outcome::Done: break;
    case Outcome::WrongPassword: return fail(status, say(TavrinCli::tr("неверный сервисный пароль: ничего не отправлено")));
    case Outcome::Closing:
      return started ? fail(status, say(TavrinCli::tr("прервано во время передачи: прошивка датчика неполная; восстановите её снова")))
                     : fail(status, say(TavrinCli::tr("прервано до ответа загрузчика: ничего не отправлено")));
    case Outcome::Incomplete:
      return fail(status,
                  say(TavrinCli::tr("восстановление прервалось: прошивка датчика неполная; восстановите её снова (см. строки консоли)")));
    case Outcome::Stopped:
      return fail(status, say(TavrinCli::tr("загрузчик на %1 не ответил за %2 с (--timeout): ничего не отправлено"),
                              {port, QString::number(o.timeout.value_or(0)).toStdString()}));
    case Outcome::NotReconnected:
      // The reconnection tries the restore's port alone, so a sensor elsewhere is never
      // taken for the restored one.
      return fail(status, say(TavrinCli::tr("образ отправлен, но затем на %1 ни один датчик не ответил"), {port}));
    default:
      return fail(status, say(TavrinCli::tr("порт %1 не открылся или пропал до ответа загрузчика: ничего не отправлено"), {port}));
  }

  const auto fw = restore->firmware;
  if (o.json) {
    const QJsonObject result{{"restored", true},
                             {"port", QString::fromStdString(port)},
                             {"sha256", QString::fromStdString(sha)},
                             {"firmware", fw ? QJsonValue(static_cast<int>(*fw)) : QJsonValue()}};
    writeOut(QJsonDocument(result).toJson(QJsonDocument::Compact).toStdString() + "\n");
  } else {
    writeOut("restored port=" + port + " sha256=" + sha + " firmware=" + (fw ? std::to_string(*fw) : std::string()) + "\n");
  }
  return Ok;
}

}  // namespace tavrin::cli
