// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/addressed/family.h"

#include "protocol/addressed/addressed_driver.h"
#include "protocol/addressed/frames.h"
#include "protocol/addressed/records.h"
#include "protocol/addressed/status_reading.h"
#include "protocol/settings_checks.h"

namespace tavrin::addressed {

namespace {

constexpr SettingKey kSettings[] = {
    {Field::valueIP, SettingCheck::Address}, {Field::varD, SettingCheck::Flag},
    {Field::varT, SettingCheck::Flag},       {Field::varFrequency, SettingCheck::Flag},
    {Field::varG, SettingCheck::Flag},       {Field::varS, SettingCheck::Filter},
};

constexpr Field kCommandLineKeys[] = {Field::valueIP, Field::varD, Field::varT,
                                      Field::varFrequency, Field::varG, Field::varS};

std::optional<std::string> checkTogether(const SettingTexts& form, const SettingGiven&) {
  if (form.flag(Field::varFrequency) && form.flag(Field::varG))
    return "varFrequency=1 and varG=1 refused: frequency output and data generation exclude each other";
  return std::nullopt;
}

// Where the settings tab puts its widgets for an Addressed sensor.
// clang-format off
constexpr WidgetPlace kSettingsPlaces[] = {
    {"textIP", 10, 50},
    {"IP", 140, 50, 260, 30},
    {"Labellineip", 140, 80, 260, 2},
    {"DiapasonN1", 18, 90},
    {"DiapasonN2", 18, 130},
    {"thermalCompensation", 18, 170},
    {"Frequency", 200, 170},
    {"dataGeneration", 18, 210},
    {"textFilter", 20, 250},
    {"option", 140, 250, 260, 30},
    {"Labelline3", 140, 250, 260, 2},
    {"Labelline4", 140, 250, 2, 28},
    {"Labelline1", 140, 278, 260, 2},
    {"btnInstall", 112, 330, 190, 30},
};
// clang-format on

// What a settings write sends, from the form's values once they have passed their checks.
std::optional<SensorSettings> settingsToWrite(const SettingTexts& form, std::string* refused) {
  Settings w;
  w.address = settingsAddress(form.get(Field::valueIP)).value_or(0);
  w.flags = FlagSettings{form.flag(Field::varD), form.flag(Field::varG), form.flag(Field::varFrequency)};
  w.thermal = form.flag(Field::varT);
  const std::string filter = form.get(Field::varS);
  w.filter = knownText(kFilterTexts, filter);
  // The filter chooser offers only the four levels; anything else is not guessed at.
  if (!w.filter) {
    if (refused) *refused = "Неизвестный уровень фильтрации: " + filter + ", параметры не отправлены";
    return std::nullopt;
  }
  return w;
}

Bytes versionQuery(uint8_t address) { return queryFrame(address, kVersion); }

FirmwareAnswer readVersion(ByteView reply) {
  const VersionReply version = parseVersion(reply);
  FirmwareAnswer answer{version.firmware, {}};
  // The bytes the firmware and the checksum should be, and the checksum they should have.
  if (const auto& r = version.rejection)
    answer.rejected = std::to_string(r->firmwareByte) + " " + std::to_string(r->crcByte) + " " +
                      std::to_string(r->computedCrc);
  return answer;
}

constexpr FirmwareQuery kFirmwareQuery{versionQuery, kVersionReplyLength, readVersion};

// Whatever answers the probe is an Addressed sensor: its one byte is its address.
bool answersProbe(ByteView answer) { return !answer.empty(); }

std::unique_ptr<SensorDriver> makeDriver(Session& s) { return std::make_unique<AddressedDriver>(s); }

}  // namespace

const SensorFamily& family() {
  static const SensorFamily f{
      .kind = SensorKind::Addressed,
      .name = "Addressed",
      .recognitionLine = nullptr,
      .identification = {.request = probeFrame,
                         .replyLength = kProbeReplyLength,
                         .connectingSpeedOnly = true,
                         .isAnswer = nullptr,
                         .recognises = answersProbe,
                         .prepare = nullptr},
      .makeDriver = makeDriver,
      .hasAddress = true,
      .firmwareQuery = &kFirmwareQuery,
      .busReading = statusReading,
      .settings = kSettings,
      .commandLineKeys = kCommandLineKeys,
      .settingsPlaces = kSettingsPlaces,
      .checkTogether = checkTogether,
      .settingsToWrite = settingsToWrite,
      .readsOutputPercent = false,
      .showsTemperature = true,
      .speeds = SpeedChoice::ConnectingOnly,
      .rangeCaptions = std::nullopt,
      .restorable = true,
  };
  return f;
}

}  // namespace tavrin::addressed
