// SPDX-License-Identifier: GPL-3.0-or-later
// What a taring table knows beyond its rows' text: when each row was taken, whether the
// reading had settled, which sensor gave it. Kept in a recovery file while the tank is
// filled, so a crash or a power cut loses nothing, and turned into the CSV that tracking
// platforms import.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "logic/taring.h"
#include "protocol/vocabulary.h"

namespace tavrin {

// Who a row was taken from.
struct TaringSensor {
  SensorKind kind = SensorKind::NONE;
  std::optional<int> address;
  std::optional<int> firmware;
  bool operator==(const TaringSensor&) const = default;
};

// "PagedDigital, адрес 1, ПО 7": the kind and what is known of it, in the words given.
std::string describeSensor(const TaringSensor& sensor, std::string_view addressWord = "адрес",
                           std::string_view firmwareWord = "ПО");

// One row and what it knows. A table read from the tab's text file has litres and level only.
struct TaringEntry {
  long long litres = 0;
  long long level = 0;
  std::optional<qint64> ms;       // when it was taken, since the epoch
  std::optional<bool> stable;     // the stabilisation detector's verdict then
  std::optional<TaringSensor> sensor;
  bool operator==(const TaringEntry&) const = default;
};

// Litres went in but the level did not rise above the row before: a sensor that stuck,
// a reading taken before the fuel settled, or a portion that went elsewhere.
bool notRising(const TaringEntry& before, const TaringEntry& row);
// The indices of such rows in `entries`.
std::vector<std::size_t> notRisingRows(const std::vector<TaringEntry>& entries);

// A row's time as the tooltip, the CSV and the certificate write it (local, to the second,
// with the offset from UTC, ISO 8601).
QString rowTime(qint64 ms);

// The taring as it stands: what the recovery file holds and the tab is rebuilt from.
struct TaringRecord {
  std::vector<std::string> rows;     // the list's text, as the saved file has it
  std::vector<TaringEntry> entries;  // one per row
  std::vector<GraphSegment> segments;  // every segment drawn, deleted rows' included
  long long portionN = 0;
  qint64 startedMs = 0;  // the first row's time
  qint64 changedMs = 0;  // the last change's time
  bool saved = false;    // "Сохранить" wrote the table since its last change
  // The calibration points as last read from the sensor (the calibration tab's values).
  std::string fullPoint;
  std::string emptyPoint;
  // What the levels count: "N", "Hz" or "мкА".
  std::string levelUnit;
};

QByteArray recordJson(const TaringRecord& record);
// Empty unless `bytes` is a recovery file whose rows, entries and segments hold together.
std::optional<TaringRecord> readRecordJson(const QByteArray& bytes);

// "litres,level,time,stable" and one line per row; a time or a verdict not known is empty.
std::string taringCsv(const std::vector<TaringEntry>& entries);
// Back from that text (the sensor is not in it); empty when a line does not read.
std::optional<std::vector<TaringEntry>> readTaringCsv(std::string_view text);
// The taring tab's saved text file: litres and levels only. Empty when a line does not read.
std::optional<std::vector<TaringEntry>> readTaringFile(std::string_view text);
// A saved table of either kind, or a recovery file; empty, with why, when it is none.
struct LoadedTable {
  std::vector<TaringEntry> entries;
  std::optional<TaringRecord> record;  // when it was a recovery file
  QString problem;
};
LoadedTable loadTaringTable(const QByteArray& bytes);

// The recovery file in the user's data folder, and the names it is set aside under.
class TaringRecovery {
 public:
  // In the platform's data folder for this program unless given.
  explicit TaringRecovery(QString path = {});
  const QString& path() const { return path_; }

  // The file's table, when one is there and reads.
  std::optional<TaringRecord> read() const;
  // Whether the table there is worth offering back: rows, and changed since its last save.
  static bool worthOffering(const TaringRecord& record);
  // Renames the file to a dated name beside it (never deleted); the new path, or empty with
  // `why` set when it could not be moved.
  QString setAside(QString* why = nullptr) const;

 private:
  QString path_;
};

}  // namespace tavrin
