// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/paged/families.h"

#include "protocol/paged/pages.h"
#include "protocol/paged/paged_driver.h"
#include "protocol/settings_checks.h"

namespace tavrin::paged {

namespace {

constexpr SettingKey kDigitalSettings[] = {
    {Field::valueIP, SettingCheck::Address},        {Field::varMaxD, SettingCheck::Reading},
    {Field::varMinD, SettingCheck::Reading},        {Field::varAutoGenType, SettingCheck::GenType},
    {Field::varAutoGenint, SettingCheck::GenInterval}, {Field::varS, SettingCheck::Filter},
    {Field::VarComSpeed, SettingCheck::Speed},
};

constexpr SettingKey kAnalogSettings[] = {
    {Field::varTypeA, SettingCheck::OutputType}, {Field::varMaxD, SettingCheck::Reading},
    {Field::varMinD, SettingCheck::Reading},     {Field::varRez, SettingCheck::Flag},
    {Field::varS, SettingCheck::Filter},
};

constexpr Field kDigitalCommandLineKeys[] = {Field::valueIP,        Field::varMinD,       Field::varMaxD,
                                             Field::varAutoGenType, Field::varAutoGenint, Field::varS,
                                             Field::VarComSpeed};

constexpr Field kAnalogCommandLineKeys[] = {Field::varTypeA, Field::varMinD, Field::varMaxD, Field::varRez,
                                            Field::varS};

// Both paged families answer the page-0 read; its kind byte tells them apart.
Bytes page0Read() { return pageReadFrame(0); }
bool isDigital(ByteView page0) { return kindOf(page0) == SensorKind::PagedDigital; }
bool isAnalog(ByteView page0) { return kindOf(page0) == SensorKind::PagedAnalog; }

std::string rangeRefused(const FormAccess& form) {
  return "varMinD=" + form.get(Field::varMinD) + " varMaxD=" + form.get(Field::varMaxD) + " refused: ";
}

bool rangeGiven(const SettingGiven& given) { return given(Field::varMinD) || given(Field::varMaxD); }

std::optional<std::string> checkDigital(const FormAccess& form, const SettingGiven& given) {
  if (rangeGiven(given) && !digitalReadingRange(form.get(Field::varMinD), form.get(Field::varMaxD)))
    return rangeRefused(form) + "needs whole numbers, maximum 1-4095, minimum 0-4094, minimum below maximum";
  return std::nullopt;
}

std::optional<std::string> checkAnalog(const FormAccess& form, const SettingGiven& given) {
  const bool frequency = form.get(Field::varTypeA) == kTypeFrequency;
  if (rangeGiven(given) && !analogOutputRange(form.get(Field::varMinD), form.get(Field::varMaxD), frequency))
    return rangeRefused(form) + (frequency ? "needs whole Hz, maximum 100-2000, minimum 30-1900, minimum below maximum"
                                           : "needs whole mA, maximum 5-20, minimum 0-15, minimum below maximum");
  if (!frequency && form.get(Field::varRez) == "1" && given(Field::varRez))
    return "varRez=1 refused: the pull-up resistor belongs to the frequency output (varTypeA=" +
           std::string(kTypeFrequency) + ")";
  return std::nullopt;
}

}  // namespace

const SensorFamily& digitalFamily() {
  static const SensorFamily f{
      .kind = SensorKind::PagedDigital,
      .name = "PagedDigital",
      .recognitionLine = "DIGITAL",
      // Page 3 is copied into page 2 before anything reads page 2.
      .identification = {.request = page0Read,
                         .replyLength = kPageFrameLength,
                         .connectingSpeedOnly = false,
                         .isAnswer = carriesKind,
                         .recognises = isDigital,
                         .prepare = PageCopy},
      .makeDriver = makeDigitalDriver,
      .hasAddress = true,
      .hasFirmwareVersion = false,
      .busReading = nullptr,
      .settings = kDigitalSettings,
      .commandLineKeys = kDigitalCommandLineKeys,
      .checkTogether = checkDigital,
      .readsOutputPercent = false,
      .showsTemperature = true,
      .speeds = SpeedChoice::Any,
      .rangeCaptions = kDigitalRangeCaptions,
      .restorable = false,
  };
  return f;
}

const SensorFamily& analogFamily() {
  static const SensorFamily f{
      .kind = SensorKind::PagedAnalog,
      .name = "PagedAnalog",
      .recognitionLine = "ANALOG",
      .identification = {.request = page0Read,
                         .replyLength = kPageFrameLength,
                         .connectingSpeedOnly = false,
                         .isAnswer = carriesKind,
                         .recognises = isAnalog,
                         .prepare = nullptr},
      .makeDriver = makeAnalogDriver,
      // Its frames carry the broadcast address: it has none of its own.
      .hasAddress = false,
      .hasFirmwareVersion = false,
      .busReading = nullptr,
      .settings = kAnalogSettings,
      .commandLineKeys = kAnalogCommandLineKeys,
      .checkTogether = checkAnalog,
      .readsOutputPercent = true,
      .showsTemperature = false,
      .speeds = SpeedChoice::Unchanged,
      // The analog captions come with the first fill from the sensor.
      .rangeCaptions = std::nullopt,
      .restorable = false,
  };
  return f;
}

}  // namespace tavrin::paged
