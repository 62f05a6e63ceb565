// SPDX-License-Identifier: GPL-3.0-or-later
// The named values the window shows and the sensor operations read and write.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace tavrin {

// Every widget-bound value of the program, plus the captions and readouts that sensor
// operations change. Values are held as the text the widget shows; flags as "0"/"1".
enum class Field {
  // Settings tab.
  valueIP, varD, varT, varFrequency, varG, varS, varMaxD, varMinD, varAutoGenType,
  varAutoGenint, VarComSpeed, varTypeA, varMinA, varMaxA, varMinI, varMaxI, varRez,
  // Calibration tab.
  valueF, valueE, lengthFUEL, Varedit,
  // Taring tab.
  valuePortion,
  // Service tab.
  valueCOM, comFWUP, VarDistance, Zapr, valueIPforGen, Newlevel, NewVarD, NewvarT, NewvarG,
  NewvarS, StrZapr,
  // Captions and readouts written by the sensor operations.
  textComSpeed, labelCom, textlevel, textN, textMaxD, textMinD, LabelTemp, Labellevel,
  LabelCNT, valueP,
  // Background of the service tab's restore button, by the sensor kind last recognised.
  restoreColour,
  Count_
};

inline constexpr std::size_t kFieldCount = static_cast<std::size_t>(Field::Count_);

struct FieldInfo {
  std::string_view name;
  std::string_view initial;
};

// Names and start values, in enum order.
inline constexpr std::array<FieldInfo, kFieldCount> kFieldInfo = {{
    {"valueIP", ""},
    {"varD", "0"},
    {"varT", "0"},
    {"varFrequency", "0"},
    {"varG", "0"},
    {"varS", "Максимальная"},
    {"varMaxD", "4095"},
    {"varMinD", "0"},
    {"varAutoGenType", "Нет"},
    {"varAutoGenint", ""},
    {"VarComSpeed", "19200"},
    {"varTypeA", "Аналоговый"},
    {"varMinA", ""},
    {"varMaxA", ""},
    {"varMinI", ""},
    {"varMaxI", ""},
    {"varRez", "0"},
    {"valueF", ""},
    {"valueE", ""},
    {"lengthFUEL", ""},
    {"Varedit", "0"},
    {"valuePortion", ""},
    {"valueCOM", ""},
    {"comFWUP", ""},
    {"VarDistance", "0"},
    {"Zapr", ""},
    {"valueIPforGen", ""},
    {"Newlevel", ""},
    {"NewVarD", "0"},
    {"NewvarT", "0"},
    {"NewvarG", "0"},
    {"NewvarS", "Максимальная"},
    {"StrZapr", ""},
    {"textComSpeed", "19200"},
    {"labelCom", "COM"},
    {"textlevel", "N:"},
    {"textN", "N"},
    {"textMaxD", "Максимальное показание:"},
    {"textMinD", "Минимальное показание:"},
    {"LabelTemp", " "},
    {"Labellevel", " "},
    {"LabelCNT", " "},
    {"valueP", "0"},
    {"restoreColour", ""},  // the window starts it at its action colour
}};

inline constexpr std::string_view fieldName(Field f) { return kFieldInfo[static_cast<std::size_t>(f)].name; }

// A row missing from the table would leave a value without a name.
constexpr bool everyFieldNamed() {
  for (const auto& info : kFieldInfo)
    if (info.name.empty()) return false;
  return true;
}
static_assert(everyFieldNamed(), "kFieldInfo needs a row for every Field");

// Filter levels, strongest first: the texts of varS.
inline constexpr std::array<std::string_view, 4> kFilterTexts = {"Максимальная", "Средняя",
                                                                 "Минимальная", "Отключена"};

// Data-generation modes of a PagedDigital sensor: the texts of varAutoGenType.
inline constexpr std::array<std::string_view, 3> kGenerationTexts = {"Нет", "Бинарная", "Символьная"};

// Output signal types of a PagedAnalog sensor: the texts of varTypeA.
inline constexpr std::string_view kTypeAnalog = "Аналоговый";
inline constexpr std::string_view kTypeFrequency = "Частотный";

// Captions of the reading-range fields (textMaxD, textMinD), by what the range means.
struct RangeCaptions {
  std::string_view max;
  std::string_view min;
};
inline constexpr RangeCaptions kDigitalRangeCaptions = {"Максимальное показание:\n(1000 - 4095)",
                                                        "Минимальное показание:\n(0 - 4094)"};
inline constexpr RangeCaptions kCurrentRangeCaptions = {"Максимальное показание:\n(5 - 20)",
                                                        "Минимальное показание:\n(0 - 15)"};
inline constexpr RangeCaptions kFrequencyRangeCaptions = {"Максимальное показание:\n(100 - 2000)",
                                                          "Минимальное показание:\n(30 - 1900)"};

// A form value by its field, as the form shows it.
using FieldValue = std::pair<Field, std::string>;

// Read and write access to the form, implemented by the window's form model. Safe to
// call from any thread.
class FormAccess {
 public:
  virtual ~FormAccess() = default;
  virtual std::string get(Field f) const = 0;
  virtual void set(Field f, const std::string& value) = 0;
  // A check box's or radio pair's value: "1" is on.
  bool flag(Field f) const { return get(f) == "1"; }
};

// The form's values as plain texts, held apart from the window: what a settings write is
// built from and checked on. The window takes them from its form once, when the button is
// pressed; tavrin-cli and the profiles make them from a sensor's reported settings and the
// values asked for.
class SettingTexts {
 public:
  // The form's start values.
  SettingTexts() {
    for (std::size_t i = 0; i < kFieldCount; ++i) values_[i] = std::string(kFieldInfo[i].initial);
  }
  // The form's values now.
  static SettingTexts of(const FormAccess& form) {
    SettingTexts texts;
    for (std::size_t i = 0; i < kFieldCount; ++i) texts.values_[i] = form.get(static_cast<Field>(i));
    return texts;
  }
  const std::string& get(Field f) const { return values_[static_cast<std::size_t>(f)]; }
  void set(Field f, const std::string& value) {
    values_[static_cast<std::size_t>(f)] = value;
    changed_[static_cast<std::size_t>(f)] = true;
  }
  bool flag(Field f) const { return get(f) == "1"; }
  // Whether `f` was set since these texts were made.
  bool changed(Field f) const { return changed_[static_cast<std::size_t>(f)]; }

 private:
  std::array<std::string, kFieldCount> values_;
  std::array<bool, kFieldCount> changed_{};
};

}  // namespace tavrin
