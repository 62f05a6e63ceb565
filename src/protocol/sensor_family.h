// SPDX-License-Identifier: GPL-3.0-or-later
// What the program knows of each family of sensors, in one place: the name it goes by, the
// console line discovery prints on recognising it, its driver, the settings a technician may
// write with their checks, and what the window shows for it. Each family's folder defines its
// own and the families register here; the generic code never names a family's folder, so
// adding a kind touches its folder and the list in families/known.cpp.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/driver.h"
#include "protocol/form_fields.h"
#include "protocol/results.h"

namespace tavrin {

// How a setting's value is checked on its own before anything is sent.
enum class SettingCheck { Flag, Address, Filter, Speed, GenType, GenInterval, Reading, OutputType };

struct SettingKey {
  Field field;  // its name is the command line's key
  SettingCheck check;
};

// Where the settings tab puts one of its widgets (by object name) for a family: its position
// and, for a widget that takes one, its size. A widget its family does not list is hidden.
struct WidgetPlace {
  const char* widget;
  int x = 0, y = 0, w = 0, h = 0;
};

// What the settings tab's speed chooser offers for a family.
enum class SpeedChoice {
  Unchanged,       // the chooser stays as it was
  ConnectingOnly,  // only the connecting speed: the sensor talks at no other
  Any,             // every speed: the sensor's port speed is one of its settings
};

// Whether a setting was given with the values being checked.
using SettingGiven = std::function<bool(Field)>;

// How discovery asks a port for a sensor of a family, and knows its answer. Families whose
// sensors answer the same request share it: it is asked once for all of them.
struct Identification {
  Bytes (*request)();
  std::size_t replyLength;
  // Asked only at the link's connecting speed: the sensors talk at no other. A request any
  // speed carries is asked before these.
  bool connectingSpeedOnly;
  // Whether a reply can be an answer to the request at all: one that cannot is a late answer
  // to an earlier request, or noise, and counts as silence. Null: any reply can.
  bool (*isAnswer)(ByteView reply);
  // Whether an answer comes from a sensor of this family.
  bool (*recognises)(ByteView answer);
  // What is done once one is recognised, before its first poll: false when the port failed
  // in it. Null: nothing.
  bool (*prepare)(Session& session);
};

// What a sensor's answer to the firmware version query says.
struct FirmwareAnswer {
  std::optional<uint8_t> firmware;  // set for a whole answer whose checksum matches
  std::string rejected;             // what the console shows of a damaged one; may be empty
};

// How discovery asks a sensor it has just connected to for its firmware version.
struct FirmwareQuery {
  Bytes (*request)(uint8_t address);
  std::size_t replyLength;
  FirmwareAnswer (*read)(ByteView reply);
};

struct SensorFamily {
  SensorKind kind;
  const char* name;             // as the command line and its JSON name the kind
  const char* recognitionLine;  // what discovery prints on recognising one; none when null
  Identification identification;
  std::unique_ptr<SensorDriver> (*makeDriver)(Session& session);
  // Whether its sensors have a network address of their own (shown, written, profiled).
  bool hasAddress;
  // How its sensors report their firmware version; null when they do not.
  const FirmwareQuery* firmwareQuery;
  // A status reply read without a connection, by a bus scan of a shared line; null for a
  // family whose sensors share no line.
  std::optional<Reading> (*busReading)(ByteView reply, uint8_t address, uint8_t firmware);
  // Its settings, in the order the settings tab shows them.
  std::span<const SettingKey> settings;
  // The same keys as the command line's help and the README list them (a range as minimum,
  // maximum).
  std::span<const Field> commandLineKeys;
  // Where the settings tab puts its widgets for it.
  std::span<const WidgetPlace> settingsPlaces;
  // The checks of the settings together (a range as a pair, options that exclude each
  // other), once each value has passed its own: empty when the form's values may be written.
  std::optional<std::string> (*checkTogether)(const SettingTexts& form, const SettingGiven& given);
  // What a settings write sends, made from the form's values once they have passed the
  // checks: empty, with why in `refused` when it is given, for values it cannot send.
  std::optional<SensorSettings> (*settingsToWrite)(const SettingTexts& form, std::string* refused);
  // Its level is a percentage of its analog output's range (current or frequency, as
  // varTypeA says): taring records that output rather than the level.
  bool readsOutputPercent;
  // What the window shows for it.
  bool showsTemperature;
  SpeedChoice speeds;
  std::optional<RangeCaptions> rangeCaptions;  // the reading range's captions, when fixed
  bool restorable;                          // the bootloader restore is for this family
};

// The families the program knows: those built in, then those registered, in that order.
std::span<const SensorFamily* const> sensorFamilies();
// Adds a family to those the program knows. A family registers before the link thread
// starts (the list is read without a lock), and once.
void registerFamily(const SensorFamily& family);
// The families built into the program (families/known.cpp): the one place that names them.
std::vector<const SensorFamily*> builtInFamilies();
// The family of a recognised kind; null for NONE.
const SensorFamily* familyOf(SensorKind kind);
// The network address of a connected sensor of `kind` talked to at `messageAdr`: empty for a
// family without addresses, whose frames carry the broadcast address instead.
std::optional<uint8_t> sensorAddress(SensorKind kind, ByteView messageAdr);
// The family whose sensors the bootloader restore is for; null when none is.
const SensorFamily* restorableFamily();
// Whether the sensors of `kind` report a firmware version.
bool hasFirmwareVersion(SensorKind kind);

// Why `value` cannot be written as a setting checked by `check` ("0 or 1", "one of ..."):
// empty when it can. A reading range is checked as a pair, by its family.
std::optional<std::string> settingValueProblem(SettingCheck check, const std::string& value);

}  // namespace tavrin
