// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/reading_history.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace tavrin {

namespace {

// Keeps a session's readings as compact points, thins them out for a graph of a given width and
// writes readings as CSV. add() appends to one vector, and the queries need it in time order:
// reduced() finds its start by binary search, and both queries stop at the first point past the
// range. A gap is no entry of its own: breakHere() raises a flag that the next add() moves into
// its point's gapBefore, where both queries begin a new stretch. A CSV header and its rows come
// from the same column table, so names and cells stay in step.
std::optional<double> valueOf(const HistoryPoint& p, ReadingHistory::Series s) {
  switch (s) {
    case ReadingHistory::Series::Level: return p.hasLevel ? std::optional<double>(p.level) : std::nullopt;
    case ReadingHistory::Series::Temperature:
      return p.hasTemperature ? std::optional<double>(p.temperature) : std::nullopt;
    case ReadingHistory::Series::Cnt: return static_cast<double>(p.cnt);
  }
  return std::nullopt;
}

}  // namespace

void ReadingHistory::add(qint64 ms, const Reading& r) {
  HistoryPoint p;
  p.ms = ms;
  // A missing level is stored as 0 with hasLevel false, so the flag must be tested before the
  // number is used; temperature works the same way.
  p.hasLevel = r.level.has_value();
  p.level = r.level ? static_cast<float>(*r.level) : 0.0f;
  p.hasTemperature = r.temperature.has_value();
  p.temperature = r.temperature ? static_cast<float>(*r.temperature) : 0.0f;
  p.cnt = r.cnt;
  p.stable = r.stable;
  // A drop before the first point has nothing to separate, so that point gets no gap; the flag is
  // lowered either way.
  p.gapBefore = gapPending_ && !points_.empty();
  gapPending_ = false;
  points_.push_back(p);
  // A reading without a level or a unit leaves the last known unit in place.
  if (r.level && !r.unit.empty()) unit_ = r.unit;
}

void ReadingHistory::clear() {
  // A vector keeps its capacity when cleared, so bytes() does not fall here.
  points_.clear();
  unit_.clear();
  gapPending_ = false;
}

std::vector<std::vector<QPointF>> ReadingHistory::reduced(Series series, qint64 fromMs, qint64 toMs, int columns) const {
  std::vector<std::vector<QPointF>> stretches;
  if (points_.empty() || toMs <= fromMs || columns < 1) return stretches;
  const auto begin = std::lower_bound(points_.begin(), points_.end(), fromMs,
                                      [](const HistoryPoint& p, qint64 t) { return p.ms < t; });
  // A double, because a range may have fewer milliseconds than columns: 500 ms over 1000 columns
  // is 0.5, where whole division would give 0.
  const double slice = static_cast<double>(toMs - fromMs) / columns;
  bool newStretch = true;
  // One slice at a time: its first, lowest, highest and last points, in time order.
  int column = -1;
  std::vector<std::pair<qint64, double>> bucket;
  // Moves what is kept of the slice to the current stretch. The stretch is opened only when there
  // is a point to put in it, so several gaps or missing values in a row leave no empty lists.
  auto flush = [&] {
    if (bucket.empty()) return;
    if (newStretch || stretches.empty()) stretches.emplace_back();
    newStretch = false;
    auto& out = stretches.back();
    const auto lo = std::min_element(bucket.begin(), bucket.end(), [](auto& a, auto& b) { return a.second < b.second; });
    const auto hi = std::max_element(bucket.begin(), bucket.end(), [](auto& a, auto& b) { return a.second < b.second; });
    // Positions, not points: sorting them restores time order and unique drops repeats. Values 5,
    // 9, 2, 7 give 0, 2, 1, 3, sorted to 0, 1, 2, 3; a lone point gives 0 four times and is drawn
    // once.
    std::vector<std::size_t> keep{0, static_cast<std::size_t>(lo - bucket.begin()),
                                  static_cast<std::size_t>(hi - bucket.begin()), bucket.size() - 1};
    std::sort(keep.begin(), keep.end());
    keep.erase(std::unique(keep.begin(), keep.end()), keep.end());
    for (std::size_t i : keep) out.emplace_back(static_cast<double>(bucket[i].first), bucket[i].second);
    bucket.clear();
  };
  for (auto it = begin; it != points_.end() && it->ms <= toMs; ++it) {
    const auto v = valueOf(*it, series);
    // A missing value breaks the curve as a dropped connection does. `column` is not reset, so a
    // slice cut by a gap is flushed in two parts and can give more than four points.
    if (it->gapBefore || !v) {
      flush();
      newStretch = true;
      if (!v) continue;
    }
    // With 10000 ms and 4 columns a slice is 2500 ms, and a point 6000 ms in falls into column 2.
    // A point exactly at toMs gives 4, which min() brings back to the last column, 3.
    const int c = std::min(columns - 1, static_cast<int>((it->ms - fromMs) / slice));
    if (c != column) {
      flush();
      column = c;
    }
    bucket.emplace_back(it->ms, *v);
  }
  // No later point follows to push out the last slice.
  flush();
  return stretches;
}

std::vector<std::pair<qint64, qint64>> ReadingHistory::stableStretches(qint64 fromMs, qint64 toMs) const {
  std::vector<std::pair<qint64, qint64>> out;
  bool open = false;
  for (const HistoryPoint& p : points_) {
    if (p.ms < fromMs) continue;
    if (p.ms > toMs) break;
    // Stable points at 1000 and 2000, an unstable one at 3000 and a stable one at 4000 give (1000,
    // 2000) and (4000, 4000). A stable point after a gap opens a stretch of its own.
    if (p.stable && !p.gapBefore && open) {
      out.back().second = p.ms;
    } else if (p.stable) {
      out.emplace_back(p.ms, p.ms);
      open = true;
    } else {
      open = false;
    }
  }
  return out;
}

QString readingTime(qint64 ms) { return localTimeWithOffset(ms, true); }

QString localTimeWithOffset(qint64 ms, bool withMs) {
  const QDateTime t = QDateTime::fromMSecsSinceEpoch(ms);
  // Local time with its offset written out, also where the offset is zero: Qt writes "Z"
  // there, and a script reading "+HH:MM" would trip over it.
  QString text = t.toOffsetFromUtc(t.offsetFromUtc()).toString(withMs ? Qt::ISODateWithMs : Qt::ISODate);
  if (text.endsWith('Z')) text.replace(text.size() - 1, 1, QStringLiteral("+00:00"));
  return text;
}

namespace {

// A CSV table's column: its name in the header, and its cell in a row.
template <class Row>
struct CsvColumn {
  const char* name;
  QByteArray (*cell)(const Row& row);
};

template <class Row>
QByteArray csvHeader(std::span<const CsvColumn<Row>> columns) {
  QByteArray line;
  for (const auto& c : columns) line += (line.isEmpty() ? "" : ",") + QByteArray(c.name);
  return line + '\n';
}

template <class Row>
QByteArray csvLine(std::span<const CsvColumn<Row>> columns, const Row& row) {
  QByteArray line;
  // The comma goes by index, not by whether the line is still empty: an empty first cell must keep
  // its comma. Cells are joined as they are, so none may hold a comma or a line break.
  for (std::size_t i = 0; i < columns.size(); ++i) line += (i ? "," : "") + columns[i].cell(row);
  return line + '\n';
}

QByteArray stabilisedCell(bool stable) { return stable ? "1" : "0"; }
// An absent value is an empty cell, which keeps it apart from a real 0.
QByteArray numberCell(const std::optional<long long>& v) { return v ? QByteArray::number(*v) : QByteArray(); }

struct PollRow {
  qint64 ms;
  SensorKind kind;
  std::optional<int> address;
  // A reference, so a row must not outlive its Reading; readingCsvRow builds and uses it within
  // one expression.
  const Reading& reading;
};

// The order here is the order in the file. The recorder writes the header only into an empty file,
// so after a change of columns new rows would land under an old header.
constexpr CsvColumn<PollRow> kPollColumns[] = {
    {"time", [](const PollRow& r) { return readingTime(r.ms).toUtf8(); }},
    {"kind", [](const PollRow& r) { return QByteArray(sensorKindName(r.kind)); }},
    {"address", [](const PollRow& r) { return r.address ? QByteArray::number(*r.address) : QByteArray(); }},
    {"level", [](const PollRow& r) { return numberCell(r.reading.level); }},
    {"unit", [](const PollRow& r) { return QByteArray::fromStdString(r.reading.unit); }},
    {"percent", [](const PollRow& r) { return r.reading.percent ? QByteArray::number(*r.reading.percent, 'f', 1) : QByteArray(); }},
    {"temperature", [](const PollRow& r) { return numberCell(r.reading.temperature); }},
    {"cnt", [](const PollRow& r) { return r.reading.hasCnt ? QByteArray::number(r.reading.cnt) : QByteArray(); }},
    {"stabilised", [](const PollRow& r) { return stabilisedCell(r.reading.stable); }},
};

// The two flags turn the stored 0 of a missing value back into an empty cell.
constexpr CsvColumn<HistoryPoint> kHistoryColumns[] = {
    {"time", [](const HistoryPoint& p) { return readingTime(p.ms).toUtf8(); }},
    {"level", [](const HistoryPoint& p) { return p.hasLevel ? QByteArray::number(static_cast<double>(p.level)) : QByteArray(); }},
    {"temperature",
     [](const HistoryPoint& p) { return p.hasTemperature ? QByteArray::number(static_cast<double>(p.temperature)) : QByteArray(); }},
    {"cnt", [](const HistoryPoint& p) { return QByteArray::number(p.cnt); }},
    {"stabilised", [](const HistoryPoint& p) { return stabilisedCell(p.stable); }},
};

}  // namespace

QByteArray readingsCsvHeader() { return csvHeader<PollRow>(kPollColumns); }

QByteArray readingCsvRow(qint64 ms, SensorKind kind, std::optional<int> address, const Reading& r) {
  return csvLine<PollRow>(kPollColumns, PollRow{ms, kind, address, r});
}

QByteArray historyCsv(const ReadingHistory& history) {
  QByteArray out = csvHeader<HistoryPoint>(kHistoryColumns);
  for (const HistoryPoint& p : history.points()) out += csvLine<HistoryPoint>(kHistoryColumns, p);
  return out;
}

}  // namespace tavrin
