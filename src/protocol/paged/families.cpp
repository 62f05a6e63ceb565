// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/paged/families.h"

#include "protocol/paged/pages.h"
#include "protocol/paged/paged_driver.h"
#include "protocol/link_defaults.h"
#include "protocol/settings_checks.h"
#include "protocol/text.h"

namespace tavrin::paged {

namespace {

// Pairs each digital form field with the check its text must pass on its own. How the minimum and
// maximum relate is left to checkDigital, which sees both at once.
constexpr SettingKey kDigitalSettings[] = {
    {Field::valueIP, SettingCheck::Address},        {Field::varMaxD, SettingCheck::Reading},
    {Field::varMinD, SettingCheck::Reading},        {Field::varAutoGenType, SettingCheck::GenType},
    {Field::varAutoGenint, SettingCheck::GenInterval}, {Field::varS, SettingCheck::Filter},
    {Field::VarComSpeed, SettingCheck::Speed},
};

// The two range fields serve both output types, so their unit depends on varTypeA: mA or Hz. A
// single-field check cannot know that; checkAnalog picks the limits.
constexpr SettingKey kAnalogSettings[] = {
    {Field::varTypeA, SettingCheck::OutputType}, {Field::varMaxD, SettingCheck::Reading},
    {Field::varMinD, SettingCheck::Reading},     {Field::varRez, SettingCheck::Flag},
    {Field::varS, SettingCheck::Filter},
};

// The same seven fields as kDigitalSettings, listed separately with the minimum before the
// maximum. A field added to one table does not appear in the other by itself.
constexpr Field kDigitalCommandLineKeys[] = {Field::valueIP,        Field::varMinD,       Field::varMaxD,
                                             Field::varAutoGenType, Field::varAutoGenint, Field::varS,
                                             Field::VarComSpeed};

// Holds the five fields of kAnalogSettings; keep the two in step.
constexpr Field kAnalogCommandLineKeys[] = {Field::varTypeA, Field::varMinD, Field::varMaxD, Field::varRez,
                                            Field::varS};

// Where the settings tab puts its widgets for each paged kind.
// clang-format off
constexpr WidgetPlace kDigitalPlaces[] = {
    {"textIP", 10, 50},
    {"IP", 140, 50, 260, 30},
    {"Labellineip", 140, 80, 260, 2},
    {"textMaxD", 20, 90},
    {"MaxD", 235, 90, 165, 30},
    {"Labelline17", 235, 120, 165, 2},
    {"textMinD", 20, 130},
    {"MinD", 235, 130, 165, 30},
    {"Labelline18", 235, 160, 165, 2},
    {"textAutoGentype", 20, 170},
    {"optionTypeAutoGen", 235, 170, 165, 30},
    {"Labelline12", 235, 169, 165, 3},
    {"Labelline13", 235, 169, 2, 30},
    {"Labelline11", 235, 197, 165, 2},
    {"textAutoGenint", 20, 210},
    {"AutoGenint", 235, 210, 165, 30},
    {"Labelline19", 235, 240, 165, 2},
    {"textFilter", 20, 250},
    {"option", 140, 250, 260, 30},
    {"Labelline3", 140, 250, 260, 2},
    {"Labelline4", 140, 250, 2, 28},
    {"Labelline1", 140, 278, 260, 2},
    {"textspeedcom", 10, 290},
    {"optionCOMSpeed", 140, 290, 260, 30},
    {"Labelline16", 140, 290, 260, 2},
    {"Labelline15", 140, 290, 2, 30},
    {"Labelline14", 140, 318, 260, 2},
    {"btnInstall", 112, 330, 190, 30},
};

// The range, filter and button rows have the same coordinates as in kDigitalPlaces, so moving one
// of them here alone makes the two kinds differ. An underline starts where its field ends: MaxD at
// 90 with height 30 puts Labelline17 at 120.
constexpr WidgetPlace kAnalogPlaces[] = {
    {"textTypeA", 20, 50},
    {"optionTypeA", 235, 51, 165, 30},
    {"Labelline21", 235, 51, 165, 2},
    {"Labelline22", 235, 50, 2, 29},
    {"Labelline20", 235, 79, 165, 2},
    {"textMaxD", 20, 90},
    {"MaxD", 235, 90, 165, 30},
    {"Labelline17", 235, 120, 165, 2},
    {"textMinD", 20, 130},
    {"MinD", 235, 130, 165, 30},
    {"Labelline18", 235, 160, 165, 2},
    // Shown only while the output is the frequency one.
    {"RezPodtCheckbutton", 20, 210},
    {"textFilter", 20, 250},
    {"option", 140, 250, 260, 30},
    {"Labelline3", 140, 250, 260, 2},
    {"Labelline4", 140, 250, 2, 28},
    {"Labelline1", 140, 278, 260, 2},
    {"btnInstall", 112, 330, 190, 30},
};
// clang-format on

// Both paged families answer the page-0 read; its kind byte tells them apart.
Bytes page0Read() { return pageReadFrame(0); }
// kindOf gives NONE for a short reply or an unknown kind byte, so such a reply is neither digital
// nor analog.
bool isDigital(ByteView page0) { return kindOf(page0) == SensorKind::PagedDigital; }
bool isAnalog(ByteView page0) { return kindOf(page0) == SensorKind::PagedAnalog; }

// Opening shared by both range refusals; the caller appends the limits. It quotes the form's texts
// unparsed, so input that is no number shows up as typed: "abc" and "20" give "varMinD=abc
// varMaxD=20 refused: ".
std::string rangeRefused(const SettingTexts& form) {
  return "varMinD=" + form.get(Field::varMinD) + " varMaxD=" + form.get(Field::varMaxD) + " refused: ";
}

// One given bound is enough, because changing it alone can break the pair; the other bound is then
// taken from the form.
bool rangeGiven(const SettingGiven& given) { return given(Field::varMinD) || given(Field::varMaxD); }

// Returns the refusal text, or nothing when the values may go on. A minimum of 500 with a maximum
// of 400 is refused here although each number is within its own limits. When neither bound was
// given, the form's range is not judged and cannot block another setting.
std::optional<std::string> checkDigital(const SettingTexts& form, const SettingGiven& given) {
  if (rangeGiven(given) && !digitalReadingRange(form.get(Field::varMinD), form.get(Field::varMaxD)))
    return rangeRefused(form) + "needs whole numbers, maximum 1-4095, minimum 0-4094, minimum below maximum";
  return std::nullopt;
}

std::optional<std::string> checkAnalog(const SettingTexts& form, const SettingGiven& given) {
  // Any other text is judged by the mA limits. A range of 4 to 20 passes as current but fails as
  // frequency, where the maximum starts at 100.
  const bool frequency = form.get(Field::varTypeA) == kTypeFrequency;
  if (rangeGiven(given) && !analogOutputRange(form.get(Field::varMinD), form.get(Field::varMaxD), frequency))
    return rangeRefused(form) + (frequency ? "needs whole Hz, maximum 100-2000, minimum 30-1900, minimum below maximum"
                                           : "needs whole mA, maximum 5-20, minimum 0-15, minimum below maximum");
  // Refused only when varRez itself was given. A flag merely left set in the form does no harm,
  // since analogToWrite ignores it for the current output.
  if (!frequency && form.flag(Field::varRez) && given(Field::varRez))
    return "varRez=1 refused: the pull-up resistor belongs to the frequency output (varTypeA=" +
           std::string(kTypeFrequency) + ")";
  return std::nullopt;
}

// What a settings write sends, from the form's values once they have passed their checks.
std::optional<SensorSettings> digitalToWrite(const SettingTexts& form, std::string*) {
  DigitalSettings w;
  w.address = settingsAddress(form.get(Field::valueIP));
  // Both bounds are set or neither is, so half a range is never passed on. The largest accepted
  // reading, 4095, fits the 16-bit fields.
  if (const auto r = digitalReadingRange(form.get(Field::varMinD), form.get(Field::varMaxD))) {
    w.minReading = static_cast<uint16_t>(r->min);
    w.maxReading = static_cast<uint16_t>(r->max);
  }
  // Matched against the same texts that kGenTypeCodes maps to the page codes 0, 1 and 2.
  w.generation = knownText(kGenerationTexts, form.get(Field::varAutoGenType));
  w.generationInterval = generationInterval(form.get(Field::varAutoGenint));
  // kFilterCodes is built on these same texts, in the order 30, 20, 10, 0.
  w.filter = knownText(kFilterTexts, form.get(Field::varS));
  const auto rate = digitsValue(form.get(Field::VarComSpeed));
  // The bound is tested before the cast, so a number too large for int never reaches it; baudRate
  // is then not assigned.
  if (rate && *rate <= kBaudRates.front()) w.baudRate = static_cast<int>(*rate);
  return w;
}

// The output type decides which pair of limits is filled; the other pair is left alone. A type
// text that is neither of the two sets no output and no limits, only the filter.
std::optional<SensorSettings> analogToWrite(const SettingTexts& form, std::string*) {
  AnalogSettings w;
  const std::string type = form.get(Field::varTypeA);
  const std::string min = form.get(Field::varMinD), max = form.get(Field::varMaxD);
  // The range fields hold the limits of the output type chosen.
  if (type == kTypeAnalog) {
    // -1 means varRez plays no part. It must match the kOutputTypes entry for code 10, because
    // codeOf compares text and rez together and would find no code for 0.
    w.output = OutputType{kOutputAnalog, -1};
    if (const auto r = analogOutputRange(min, max, false)) {
      // The page holds current in steps, not mA: 4 mA becomes 819 and 20 mA becomes 4095.
      w.currentMin = maToSteps(r->min);
      w.currentMax = maToSteps(r->max);
    }
  } else if (type == kTypeFrequency) {
    // The flag selects between two page codes: 20 with it off, 21 with it on.
    w.output = OutputType{kOutputFrequency, form.flag(Field::varRez) ? 1 : 0};
    if (const auto r = analogOutputRange(min, max, true)) {
      // Hz go into the page unconverted; the highest limit, 2000, fits in 16 bits.
      w.frequencyMin = static_cast<uint16_t>(r->min);
      w.frequencyMax = static_cast<uint16_t>(r->max);
    }
  }
  w.filter = knownText(kFilterTexts, form.get(Field::varS));
  return w;
}

}  // namespace

// The object is built on the first call and lives until the program ends, so callers may keep the
// reference. The tables it refers to are constants of this file and last as long.
const SensorFamily& digitalFamily() {
  // Designated initializers must follow the order in which the struct declares its members, so a
  // new entry goes in at its declared place, not at the end.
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
      .firmwareQuery = nullptr,
      .busReading = nullptr,
      .settings = kDigitalSettings,
      .commandLineKeys = kDigitalCommandLineKeys,
      .settingsPlaces = kDigitalPlaces,
      .checkTogether = checkDigital,
      .settingsToWrite = digitalToWrite,
      .readsOutputPercent = false,
      .showsTemperature = true,
      .speeds = SpeedChoice::Any,
      .rangeCaptions = kDigitalRangeCaptions,
      .restorable = false,
  };
  return f;
}

// Asks the same page-0 question as digitalFamily and differs in the test of the answer. No prepare
// step is set, as the analog kind has no page to copy first.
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
      .firmwareQuery = nullptr,
      .busReading = nullptr,
      .settings = kAnalogSettings,
      .commandLineKeys = kAnalogCommandLineKeys,
      .settingsPlaces = kAnalogPlaces,
      .checkTogether = checkAnalog,
      .settingsToWrite = analogToWrite,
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
