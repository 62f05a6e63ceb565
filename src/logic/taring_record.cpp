// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/taring_record.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QStringList>
#include <cmath>

#include "protocol/sensor_family.h"
#include "protocol/text.h"

namespace tavrin {

namespace {

// readRecordJson accepts a file only when its "taringRecovery" value equals this number, so
// raising it makes every recovery file already on disk unreadable.
constexpr int kRecordVersion = 1;
const QString kRecoveryName = QStringLiteral("taring-recovery.json");

// The way back from the names entryJson writes. An unknown name gives an empty result, which is
// not the same as NONE: entryOf refuses the entry for the first and keeps a sensor of no kind for
// the second.
std::optional<SensorKind> kindNamed(const QString& name) {
  if (name == QLatin1String(sensorKindName(SensorKind::NONE))) return SensorKind::NONE;
  for (const SensorFamily* f : sensorFamilies())
    if (name == QLatin1String(f->name)) return f->kind;
  return std::nullopt;
}

// An absent value becomes JSON null, which numberOf reads back as absent because null is not a
// number.
QJsonValue optionalNumber(const std::optional<qint64>& v) { return v ? QJsonValue(*v) : QJsonValue(); }

std::optional<qint64> numberOf(const QJsonValue& v) {
  if (!v.isDouble()) return std::nullopt;
  const double d = v.toDouble();
  // JSON numbers arrive as doubles. Below 9e15, just under 2^53, a double holds each whole number
  // exactly; 1.5 or 1e16 is refused. The check has to come before the cast, which is undefined for
  // a value qint64 cannot hold.
  if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9e15) return std::nullopt;
  return static_cast<qint64>(d);
}

QJsonObject entryJson(const TaringEntry& e) {
  QJsonObject o{{"litres", static_cast<qint64>(e.litres)},
                {"level", static_cast<qint64>(e.level)},
                {"ms", optionalNumber(e.ms)},
                {"stable", e.stable ? QJsonValue(*e.stable) : QJsonValue()}};
  // Without a sensor the key is left out altogether, and entryOf then leaves the sensor empty.
  if (e.sensor) {
    o["sensor"] = QJsonObject{
        {"kind", QLatin1String(sensorKindName(e.sensor->kind))},
        {"address", e.sensor->address ? QJsonValue(*e.sensor->address) : QJsonValue()},
        {"firmware", e.sensor->firmware ? QJsonValue(*e.sensor->firmware) : QJsonValue()}};
  }
  return o;
}

// Litres and level are required and may not be negative. A time or stable mark of the wrong type
// merely counts as absent, but a sensor object with an unknown kind refuses the whole entry.
std::optional<TaringEntry> entryOf(const QJsonObject& o) {
  const auto litres = numberOf(o["litres"]);
  const auto level = numberOf(o["level"]);
  if (!litres || !level || *litres < 0 || *level < 0) return std::nullopt;
  TaringEntry e{*litres, *level, numberOf(o["ms"]), std::nullopt, std::nullopt};
  if (o["stable"].isBool()) e.stable = o["stable"].toBool();
  if (o["sensor"].isObject()) {
    const QJsonObject s = o["sensor"].toObject();
    const auto kind = kindNamed(s["kind"].toString());
    if (!kind) return std::nullopt;
    TaringSensor sensor{*kind, std::nullopt, std::nullopt};
    if (const auto a = numberOf(s["address"])) sensor.address = static_cast<int>(*a);
    if (const auto f = numberOf(s["firmware"])) sensor.firmware = static_cast<int>(*f);
    e.sensor = sensor;
  }
  return e;
}

// Splits at '\n' and drops a '\r' before it, so both kinds of line break read alike. A break at
// the very end adds no empty line: "a\r\nb\n" gives "a" and "b". The views point into `text`,
// which must outlive them.
std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return out;
}

// A plain split with no quoting. There is always at least one cell, and empty ones are kept:
// "10,200,," gives four, the last two empty.
std::vector<std::string_view> cells(std::string_view line) {
  std::vector<std::string_view> out;
  for (;;) {
    const std::size_t comma = line.find(',');
    out.push_back(line.substr(0, comma));
    if (comma == std::string_view::npos) return out;
    line.remove_prefix(comma + 1);
  }
}

}  // namespace

std::string describeSensor(const TaringSensor& s, std::string_view addressWord, std::string_view firmwareWord) {
  std::string out = sensorKindName(s.kind);
  if (s.address) out += ", " + std::string(addressWord) + " " + std::to_string(*s.address);
  if (s.firmware) out += ", " + std::string(firmwareWord) + " " + std::to_string(*s.firmware);
  return out;
}

// An unchanged level counts as not rising: 20 litres at 500, then 40 litres at 500, is true. A row
// that adds no litres is never reported.
bool notRising(const TaringEntry& before, const TaringEntry& row) {
  return row.litres > before.litres && row.level <= before.level;
}

// Gives the index of the later row of each pair. Rows are compared only with their direct
// neighbour: for levels 500, 300, 400 with growing litres only index 1 is listed, though 400 is
// still below 500.
std::vector<std::size_t> notRisingRows(const std::vector<TaringEntry>& entries) {
  std::vector<std::size_t> out;
  for (std::size_t i = 1; i < entries.size(); ++i)
    if (notRising(entries[i - 1], entries[i])) out.push_back(i);
  return out;
}

QString rowTime(qint64 ms) {
  // With its offset: a table taken in one zone and read in another keeps its moments.
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms);
  // Qt::ISODate writes whole seconds, so the milliseconds of `ms` do not survive a trip through
  // the CSV.
  return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
}

QByteArray recordJson(const TaringRecord& r) {
  QJsonArray rows, entries, segments;
  for (const auto& row : r.rows) rows.append(QString::fromStdString(row));
  for (const auto& e : r.entries) entries.append(entryJson(e));
  // The colour is stored as a word, so the file does not depend on the colour values themselves.
  for (const auto& s : r.segments)
    segments.append(QJsonArray{s.x1, s.y1, s.x2, s.y2, s.colour == kOddSegmentColour ? "odd" : "even"});
  const QJsonObject o{{"taringRecovery", kRecordVersion},
                      {"rows", rows},
                      {"entries", entries},
                      {"segments", segments},
                      {"portionN", static_cast<qint64>(r.portionN)},
                      {"startedMs", r.startedMs},
                      {"changedMs", r.changedMs},
                      {"saved", r.saved},
                      {"fullPoint", QString::fromStdString(r.fullPoint)},
                      {"emptyPoint", QString::fromStdString(r.emptyPoint)},
                      {"levelUnit", QString::fromStdString(r.levelUnit)}};
  return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

// Rows, entries and segments are taken whole or not at all: one bad element refuses the record. A
// missing array reads as empty, and the single values after them fall back to 0, false or empty
// text.
std::optional<TaringRecord> readRecordJson(const QByteArray& bytes) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  const QJsonObject o = doc.object();
  // A missing or non-numeric version reads as 0 and is refused here, which also turns away
  // unrelated JSON objects.
  if (o["taringRecovery"].toInt() != kRecordVersion) return std::nullopt;
  TaringRecord r;
  for (const QJsonValue& v : o["rows"].toArray()) {
    if (!v.isString()) return std::nullopt;
    r.rows.push_back(v.toString().toStdString());
  }
  for (const QJsonValue& v : o["entries"].toArray()) {
    const auto e = entryOf(v.toObject());
    if (!e) return std::nullopt;
    r.entries.push_back(*e);
  }
  // The loop below indexes both lists with one counter, so their lengths must agree first.
  if (r.rows.size() != r.entries.size()) return std::nullopt;
  // A row's text must say what its entry says, or the table would save other numbers.
  for (std::size_t i = 0; i < r.rows.size(); ++i) {
    const auto values = readTaringRow(r.rows[i]);
    if (!values || values->litres != r.entries[i].litres || values->level != r.entries[i].level) return std::nullopt;
  }
  for (const QJsonValue& v : o["segments"].toArray()) {
    const QJsonArray s = v.toArray();
    if (s.size() != 5) return std::nullopt;
    for (int i = 0; i < 4; ++i)
      if (!s[i].isDouble() || !std::isfinite(s[i].toDouble())) return std::nullopt;
    // Any word other than "odd" gives the even colour. The number of segments is not compared with
    // the rows, since a row can be recorded without one when the graph's scale is 0.
    r.segments.push_back({s[0].toDouble(), s[1].toDouble(), s[2].toDouble(), s[3].toDouble(),
                          s[4].toString() == "odd" ? kOddSegmentColour : kEvenSegmentColour});
  }
  r.portionN = numberOf(o["portionN"]).value_or(0);
  r.startedMs = numberOf(o["startedMs"]).value_or(0);
  r.changedMs = numberOf(o["changedMs"]).value_or(0);
  r.saved = o["saved"].toBool();
  r.fullPoint = o["fullPoint"].toString().toStdString();
  r.emptyPoint = o["emptyPoint"].toString().toStdString();
  r.levelUnit = o["levelUnit"].toString().toStdString();
  return r;
}

// An absent time or stable mark leaves its cell empty, so each line keeps four cells:
// "20,1500,,1". The sensor is not written, and a table read back from CSV has none.
std::string taringCsv(const std::vector<TaringEntry>& entries) {
  std::string out = "litres,level,time,stable\n";
  for (const auto& e : entries) {
    out += std::to_string(e.litres) + "," + std::to_string(e.level) + ",";
    if (e.ms) out += rowTime(*e.ms).toStdString();
    out += ",";
    if (e.stable) out += *e.stable ? "1" : "0";
    out += "\n";
  }
  return out;
}

std::optional<std::vector<TaringEntry>> readTaringCsv(std::string_view text) {
  const auto all = lines(text);
  if (all.empty() || all.front() != "litres,level,time,stable") return std::nullopt;
  std::vector<TaringEntry> out;
  for (std::size_t i = 1; i < all.size(); ++i) {
    // lines() already swallows one final break; this lets one further empty line pass at the end.
    // An empty line anywhere else splits into a single cell and refuses the file.
    if (all[i].empty() && i + 1 == all.size()) break;
    const auto c = cells(all[i]);
    if (c.size() != 4) return std::nullopt;
    const auto litres = digitsValue(c[0]);
    const auto level = digitsValue(c[1]);
    if (!litres || !level) return std::nullopt;
    TaringEntry e{*litres, *level, std::nullopt, std::nullopt, std::nullopt};
    if (!c[2].empty()) {
      const QDateTime t = QDateTime::fromString(QString::fromUtf8(c[2].data(), static_cast<qsizetype>(c[2].size())), Qt::ISODate);
      if (!t.isValid()) return std::nullopt;
      // The offset written by rowTime makes this the same moment whatever zone the file is read
      // in.
      e.ms = t.toMSecsSinceEpoch();
    }
    if (c[3] == "1") e.stable = true;
    else if (c[3] == "0") e.stable = false;
    else if (!c[3].empty()) return std::nullopt;
    out.push_back(e);
  }
  return out;
}

// Reads the text taringFileText makes, which holds litres and level only. One unreadable row, a
// blank one included, refuses the whole table, while an empty text gives an empty table and no
// refusal.
std::optional<std::vector<TaringEntry>> readTaringFile(std::string_view text) {
  std::vector<TaringEntry> out;
  for (std::string_view line : lines(text)) {
    const auto v = readTaringRow(line);
    if (!v) return std::nullopt;
    out.push_back({v->litres, v->level, std::nullopt, std::nullopt, std::nullopt});
  }
  return out;
}

LoadedTable loadTaringTable(const QByteArray& bytes) {
  LoadedTable t;
  // The content alone decides the format, not a file name. Once a format is picked the others are
  // not tried: a failure sets `problem` and leaves `entries` empty.
  if (bytes.trimmed().startsWith('{')) {
    t.record = readRecordJson(bytes);
    if (t.record) t.entries = t.record->entries;
    else t.problem = QStringLiteral("файл восстановления не читается");
    return t;
  }
  const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  // rfind from position 0 can match only at the start. The test is looser than the full header
  // readTaringCsv wants, so a file with other columns is reported as a bad CSV rather than as a
  // bad row table.
  if (text.rfind("litres,", 0) == 0) {
    if (auto e = readTaringCsv(text)) t.entries = std::move(*e);
    else t.problem = QStringLiteral("строка таблицы CSV не читается");
    return t;
  }
  if (auto e = readTaringFile(text)) t.entries = std::move(*e);
  else t.problem = QStringLiteral("строка таблицы тарирования не читается");
  return t;
}

TaringRecovery::TaringRecovery(QString path) : path_(std::move(path)) {
  // Qt builds this location from the application's and organisation's names, so they must be set
  // before an object is made with an empty path.
  if (path_.isEmpty())
    path_ = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(kRecoveryName);
}

// A file that cannot be opened and one that does not parse both come back empty; the caller cannot
// tell them apart here.
std::optional<TaringRecord> TaringRecovery::read() const {
  QFile f(path_);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return readRecordJson(f.readAll());
}

bool TaringRecovery::worthOffering(const TaringRecord& record) { return !record.rows.empty() && !record.saved; }

// Renames the recovery file within its own folder and returns the new path, or an empty string
// with the reason in `why`. `path_` stays as it was, so a later read() finds nothing there until a
// new file is written.
QString TaringRecovery::setAside(QString* why) const {
  const QFileInfo info(path_);
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
  const QString base = info.completeBaseName() + '-' + stamp;
  QString target = info.dir().filePath(base + ".json");
  // Two files set aside within one second would share a name, and QFile::rename does not
  // overwrite, so "-2", "-3" and so on are tried until a name is free.
  for (int n = 2; QFileInfo::exists(target); ++n) target = info.dir().filePath(base + '-' + QString::number(n) + ".json");
  QFile f(path_);
  if (!f.rename(target)) {
    if (why) *why = f.errorString();
    return {};
  }
  return target;
}

}  // namespace tavrin
