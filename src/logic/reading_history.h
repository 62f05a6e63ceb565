// SPDX-License-Identifier: GPL-3.0-or-later
// The readings of a session, one per accepted poll, for the graph: kept compact (a day at one
// poll a second is 86,400 points), with a gap wherever the connection dropped, and reduced to
// what the pixels can show before drawing.
#pragma once

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <cstdint>
#include <vector>

#include "protocol/results.h"
#include "protocol/vocabulary.h"

namespace tavrin {

struct HistoryPoint {
  qint64 ms = 0;  // milliseconds since the epoch
  float level = 0;
  float temperature = 0;
  uint32_t cnt = 0;
  bool hasLevel = false;
  bool hasTemperature = false;
  bool stable = false;
  bool gapBefore = false;  // the connection dropped between this point and the one before
};

class ReadingHistory {
 public:
  enum class Series { Level, Temperature, Cnt };

  void add(qint64 ms, const Reading& reading);
  // The connection dropped: the next point starts a new stretch.
  void breakHere() { gapPending_ = true; }
  void clear();

  const std::vector<HistoryPoint>& points() const { return points_; }
  bool empty() const { return points_.empty(); }
  // The unit of the level of the latest reading ("N", "Hz", "%"); empty before the first.
  const std::string& unit() const { return unit_; }
  qint64 firstMs() const { return points_.empty() ? 0 : points_.front().ms; }
  qint64 lastMs() const { return points_.empty() ? 0 : points_.back().ms; }
  // Bytes held, for the memory figure.
  std::size_t bytes() const { return points_.capacity() * sizeof(HistoryPoint); }

  // The points of one series within [fromMs, toMs], reduced to at most the first, the lowest,
  // the highest and the last of each of `columns` equal slices of time: the curve looks the
  // same at that width. Each stretch without a gap is one list; x is ms since the epoch.
  std::vector<std::vector<QPointF>> reduced(Series series, qint64 fromMs, qint64 toMs, int columns) const;
  // The stretches within [fromMs, toMs] where the reading counted as stable, as (from, to) ms.
  std::vector<std::pair<qint64, qint64>> stableStretches(qint64 fromMs, qint64 toMs) const;

 private:
  std::vector<HistoryPoint> points_;
  std::string unit_;
  bool gapPending_ = false;
};

// One CSV row per accepted poll, the same for the recording and tavrin-cli status --csv:
// local time in ISO 8601 with its offset, kind, address, level, unit, percentage,
// temperature, CNT, stabilised (1 or 0).
QByteArray readingsCsvHeader();
QByteArray readingCsvRow(qint64 ms, SensorKind kind, std::optional<int> address, const Reading& reading);
// The graph's export: a header, then a line per point of the history (time, level,
// temperature, CNT, stabilised), as the graph keeps them.
QByteArray historyCsv(const ReadingHistory& history);
// The time as the rows give it.
QString readingTime(qint64 ms);
// Local time in ISO 8601 with its offset always written out ("+00:00", never "Z"), to the
// second or, with `withMs`, the millisecond.
QString localTimeWithOffset(qint64 ms, bool withMs);

}  // namespace tavrin
