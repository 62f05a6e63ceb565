// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/profile.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "logic/file_writer.h"
#include "logic/reading_history.h"
#include "protocol/sensor_family.h"
#include "protocol/settings_checks.h"

namespace tavrin {

namespace {

// Builds a profile from the settings a sensor reported, turns it into JSON and reads such JSON
// back. profileOf and readProfile both walk the settings list of the sensor's family, so that list
// decides which keys belong to a kind and in what order Profile::settings holds them. The reader
// stops at the first thing it cannot accept and returns an error without a profile, while an
// unknown top-level key is only noted in `ignored`. A key added to profileJson has to be added to
// this array too, or the reader will note it as unknown.
const QString kFields[] = {"format", "version", "kind", "firmware", "saved", "settings", "calibration"};

// The index in kFieldInfo is cast straight to Field, so that table must stand in the order of the
// enum.
std::optional<Field> fieldNamed(const QString& name) {
  for (std::size_t i = 0; i < kFieldCount; ++i)
    if (name == QString::fromUtf8(kFieldInfo[i].name.data(), static_cast<qsizetype>(kFieldInfo[i].name.size())))
      return static_cast<Field>(i);
  return std::nullopt;
}

std::optional<uint32_t> pointOf(const QJsonValue& v) {
  if (!v.isDouble()) return std::nullopt;
  const double d = v.toDouble();
  // The range tests come before the cast because converting a double that uint64_t cannot hold is
  // undefined. The cast drops the fraction: 12.5 becomes 12, differs and is refused, while 12.0
  // passes.
  if (d < 0 || d > 4294967295.0 || d != static_cast<double>(static_cast<uint64_t>(d))) return std::nullopt;
  return static_cast<uint32_t>(d);
}

}  // namespace

Profile profileOf(SensorKind kind, const SensorSettings& settings, std::optional<uint8_t> firmware, bool withAddress) {
  Profile p;
  p.kind = kind;
  if (firmware) p.firmware = *firmware;
  // A kind without a family gives a profile with no settings; the points and the time are still
  // filled in.
  if (const SensorFamily* family = familyOf(kind))
    for (const SettingKey& k : family->settings) {
      if (k.field == Field::valueIP && !withAddress) continue;
      // A setting the sensor did not report (a code outside its table) is not guessed at.
      const auto reported = settingValue(settings, k.field);
      if (!reported) continue;
      p.settings.emplace_back(k.field, k.check == SettingCheck::Reading ? wholeRangeText(*reported) : *reported);
    }
  p.full = settings.full();
  p.empty = settings.empty();
  p.saved = localTimeWithOffset(QDateTime::currentMSecsSinceEpoch(), false);
  return p;
}

QByteArray profileJson(const Profile& p, bool compact) {
  QJsonObject settings;
  // QJsonObject keeps its keys sorted, so the order of p.settings is not kept in the file;
  // readProfile restores it from the family's list.
  for (const auto& [field, value] : p.settings)
    settings.insert(QString::fromUtf8(fieldName(field).data(), static_cast<qsizetype>(fieldName(field).size())),
                    QString::fromStdString(value));
  // An unknown firmware is written as null, which readProfile passes over because it is not a
  // number.
  QJsonObject o{{"format", kProfileFormat},
                {"version", kProfileVersion},
                {"kind", sensorKindName(p.kind)},
                {"firmware", p.firmware ? QJsonValue(*p.firmware) : QJsonValue()},
                {"saved", p.saved},
                {"settings", settings}};
  if (p.full || p.empty) {
    QJsonObject points;
    // A point may use all 32 bits: qint64 holds 4294967295, where an int would turn it into -1.
    if (p.full) points.insert("full", static_cast<qint64>(*p.full));
    if (p.empty) points.insert("empty", static_cast<qint64>(*p.empty));
    o.insert("calibration", points);
  }
  return QJsonDocument(o).toJson(compact ? QJsonDocument::Compact : QJsonDocument::Indented);
}

ProfileRead readProfile(const QByteArray& json) {
  ProfileRead r;
  QJsonParseError parseError;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
  // Text that does not parse gives a null document, for which isObject() is false, so broken JSON
  // and JSON of another format end in the same error.
  if (!doc.isObject() || doc.object().value("format").toString() != kProfileFormat) {
    r.error = "not a settings profile";
    return r;
  }
  const QJsonObject o = doc.object();
  // A later version may mean the same keys differently: only the versions known here are read.
  const QJsonValue version = o.value("version");
  // Compared as a double, so that 1.5 is refused instead of being cut down to 1.
  if (!version.isDouble() || version.toDouble() != kProfileVersion) {
    const std::string shown = version.isDouble()      ? QString::number(version.toDouble()).toStdString()
                              : version.isString()    ? "\"" + version.toString().left(40).toStdString() + "\""
                              : version.isUndefined() ? std::string("none")
                                                      : std::string("not a number");
    r.error = "profile version " + shown + " is not one this program reads (it reads " +
              std::to_string(kProfileVersion) + ")";
    return r;
  }
  // Collected before the kind and the settings are checked, so an error found below still comes
  // back with this list.
  for (auto it = o.begin(); it != o.end(); ++it)
    if (std::find(std::begin(kFields), std::end(kFields), it.key()) == std::end(kFields))
      r.ignored.push_back(it.key().toStdString());
  Profile p;
  const QString kind = o.value("kind").toString();
  for (const SensorFamily* family : sensorFamilies())
    if (kind == family->name) p.kind = family->kind;
  const SensorFamily* family = familyOf(p.kind);
  if (!family) {
    r.error = "the profile names no known sensor kind: \"" + kind.toStdString() + "\"";
    return r;
  }
  if (o.value("firmware").isDouble()) p.firmware = o.value("firmware").toInt();
  p.saved = o.value("saved").toString();
  if (!o.value("settings").isObject()) {
    r.error = "the profile holds no settings";
    return r;
  }
  const QJsonObject settings = o.value("settings").toObject();
  // In the order the settings tab shows them, whatever the file's order.
  for (const SettingKey& k : family->settings) {
    const QString key = QString::fromUtf8(fieldName(k.field).data(), static_cast<qsizetype>(fieldName(k.field).size()));
    // A profile may hold only part of the kind's settings: an absent key is passed over and no
    // default is put in its place.
    if (!settings.contains(key)) continue;
    const QJsonValue v = settings.value(key);
    if (!v.isString()) {
      r.error = key.toStdString() + " is not a text in the profile";
      return r;
    }
    p.settings.emplace_back(k.field, v.toString().toStdString());
  }
  // The loop above asks only for keys the family has, so a misspelt key or one of another kind
  // would go unnoticed there. This pass goes the other way, from the file to the family, and
  // refuses the whole profile.
  for (auto it = settings.begin(); it != settings.end(); ++it) {
    const auto field = fieldNamed(it.key());
    const bool known = field && std::any_of(family->settings.begin(), family->settings.end(),
                                            [&](const SettingKey& k) { return k.field == *field; });
    if (!known) {
      r.error = it.key().toStdString() + " is not a setting of " + family->name + " sensors";
      return r;
    }
  }
  // The calibration points are a record: a profile without them is whole.
  const QJsonObject points = o.value("calibration").toObject();
  // A missing calibration object reads as an empty one, and pointOf turns its undefined values
  // into absent points.
  p.full = pointOf(points.value("full"));
  p.empty = pointOf(points.value("empty"));
  // Set only here, so every earlier return leaves r.profile empty beside its error.
  r.profile = std::move(p);
  return r;
}

// Reads no more than 1 << 20 = 1048576 bytes; a longer file reaches the parser cut off at that
// length.
ProfileRead loadProfile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ProfileRead r;
    // Whoever shows the error names the file.
    r.error = "cannot be read: " + file.errorString().toStdString();
    return r;
  }
  // A profile is a few hundred bytes; anything far larger is no profile.
  return readProfile(file.read(1 << 20));
}

std::string saveProfile(const Profile& profile, const QString& path) {
  if (const QString why = writeWholeFile(path, profileJson(profile)); !why.isEmpty())
    return "cannot write " + path.toStdString() + ": " + why.toStdString();
  return {};
}

}  // namespace tavrin
