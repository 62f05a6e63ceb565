// SPDX-License-Identifier: GPL-3.0-or-later
// The console lines of this run, kept for the window's log: a program started from the
// applications menu has no console, so this is where the technician reads why. Filled from
// any thread; read by the window's thread.
#pragma once

#include <QString>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tavrin {

struct JournalLine {
  JournalLine(std::uint64_t number, qint64 at, QString line, bool why = false)
      : seq(number), ms(at), text(std::move(line)), reason(why) {}
  std::uint64_t seq;  // 1 for the first line of the run, one more for each after it
  qint64 ms;          // when it was written, ms since the epoch
  QString text;
  bool reason;        // says why something did not happen (see ConsoleJournal::add)
};

class ConsoleJournal {
 public:
  // The newest lines kept; older ones are dropped first.
  static constexpr std::size_t kKept = 5000;

  // `reason`: the line says why something did not happen (a port that did not open, a
  // dropped connection, a refused write). Reason lines that follow one another (blank lines
  // between them aside) make one reason: a search's verdict with one line per port.
  void add(const std::string& line, bool reason = false);
  // The kept lines after `seq`, oldest first (all of them for 0).
  std::vector<JournalLine> linesAfter(std::uint64_t seq) const;
  // The newest reason, its lines joined by newlines, stamped with its first line's time; kept
  // even when its lines have scrolled out of the journal.
  std::optional<JournalLine> lastReason() const;

 private:
  mutable std::mutex mutex_;
  std::deque<JournalLine> lines_;
  std::optional<JournalLine> lastReason_;
  bool lastWasReason_ = false;  // the newest line that was not blank was a reason
  std::uint64_t nextSeq_ = 1;
};

// "yyyy-MM-dd HH:mm:ss.zzz text", as the --log file has it.
QString stampedLine(const JournalLine& line);

}  // namespace tavrin
