// SPDX-License-Identifier: GPL-3.0-or-later
#include "connection/console_journal.h"

#include <QDateTime>
#include <algorithm>

namespace tavrin {

// Keeps a bounded, numbered history of console lines and, apart from it, the newest reason.
// Numbers are given out under the lock, so the deque stays sorted by seq. A blank ordinary line
// leaves the reason flag alone, so reasons "A" and "B" around it join as "A\nB".
void ConsoleJournal::add(const std::string& line, bool reason) {
  const qint64 ms = QDateTime::currentMSecsSinceEpoch();
  QString text = QString::fromStdString(line);
  std::lock_guard lock(mutex_);
  if (reason && lastWasReason_ && lastReason_)
    lastReason_->text += QLatin1Char('\n') + text;
  else if (reason)
    lastReason_.emplace(nextSeq_, ms, text, true);
  if (!line.empty()) lastWasReason_ = reason;
  lines_.emplace_back(nextSeq_++, ms, std::move(text), reason);
  if (lines_.size() > kKept) lines_.pop_front();
}

std::vector<JournalLine> ConsoleJournal::linesAfter(std::uint64_t seq) const {
  std::lock_guard lock(mutex_);
  // The binary search relies on seq rising along the deque; a seq older than the oldest kept line
  // yields every kept line.
  const auto first = std::upper_bound(lines_.begin(), lines_.end(), seq,
                                      [](std::uint64_t s, const JournalLine& l) { return s < l.seq; });
  return {first, lines_.end()};
}

std::optional<JournalLine> ConsoleJournal::lastReason() const {
  std::lock_guard lock(mutex_);
  return lastReason_;
}

QString stampedLine(const JournalLine& line) {
  return QDateTime::fromMSecsSinceEpoch(line.ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz ")) + line.text;
}

}  // namespace tavrin
