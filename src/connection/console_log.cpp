// SPDX-License-Identifier: GPL-3.0-or-later
#include "connection/console_log.h"

#include "protocol/text.h"

#include <QDateTime>
#include <cstdio>
#include <mutex>

namespace tavrin {

// Sends console lines through Qt's logging to standard output and, while a log is set, to its
// appender. A line's look picks its category, Qt applies its filter rules, and the handler
// installed on first use prints and appends under one mutex, so both outputs keep the same order.
// Messages of other categories go to the handler installed before.
Q_LOGGING_CATEGORY(lcFrames, "tavrin.frames")
Q_LOGGING_CATEGORY(lcDiagnostics, "tavrin.diagnostics")

namespace {

std::mutex sinkMutex;
// Both guarded by sinkMutex.
ConsoleLogAppend logAppend;
QString logName;
QtMessageHandler previousHandler = nullptr;

void printLine(const QByteArray& text) {
  std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Appends one time-stamped line in one write. The first write that fails (a full disk, a
// removed drive) ends the log and says so once on the console; the program goes on.
void appendToLog(const QByteArray& text) {
  if (!logAppend) return;
  const QByteArray line = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss.zzz ").toUtf8() + text +
                          QByteArray(kTextFileLineBreak.data(), static_cast<qsizetype>(kTextFileLineBreak.size()));
  const QString why = logAppend(line);
  if (why.isEmpty()) return;
  logAppend = nullptr;
  // Printed directly, since the caller still holds sinkMutex and a logging call would lock it
  // again.
  printLine(QStringLiteral("Журнал %1 больше не пишется: %2").arg(logName, why).toUtf8());
}

bool ours(const char* category) {
  return category && (qstrcmp(category, "tavrin.frames") == 0 || qstrcmp(category, "tavrin.diagnostics") == 0);
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (!ours(context.category)) {
    if (previousHandler) previousHandler(type, context, message);
    return;
  }
  const QByteArray text = message.toUtf8();
  // Held while logAppend runs, so an appender must not log to either category itself: it would
  // lock this mutex twice.
  std::lock_guard lock(sinkMutex);
  printLine(text);
  appendToLog(text);
}

void installHandler() {
  static std::once_flag once;
  // A second install would return handle itself as the previous handler, and a message of another
  // category would then recurse without end.
  std::call_once(once, [] { previousHandler = qInstallMessageHandler(handle); });
}

bool isHex(std::string_view s) {
  if (s.empty() || s.size() % 2 != 0) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

}  // namespace

bool isFrameLine(std::string_view line) {
  const auto eq = line.find(" = ");
  // "query = 01FF" is judged by "01FF"; "01F", "01ff" and an empty line are not frames.
  return isHex(eq == std::string_view::npos ? line : line.substr(eq + 3));
}

void printConsoleLine(const std::string& line) {
  installHandler();
  const QString text = QString::fromStdString(line);
  if (isFrameLine(line))
    qCInfo(lcFrames).noquote() << text;
  else
    qCInfo(lcDiagnostics).noquote() << text;
}

void setConsoleLog(const QString& name, ConsoleLogAppend append) {
  installHandler();
  std::lock_guard lock(sinkMutex);
  logName = name;
  logAppend = std::move(append);
}

}  // namespace tavrin
