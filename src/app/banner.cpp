// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/banner.h"

#include <QCoreApplication>

namespace tavrin {

namespace {
// Maps each banner state to its text and two colours through one table, which bannerState
// searches. The table keeps the untranslated source text, and translation happens at each lookup,
// so the result follows the translator installed at that moment. The colours stand before kStates
// because its rows copy them, and objects in one file are initialised in order of definition.
const QString kWhite = "#ffffff";
const QString kBlack = "#000000";
const QString kGreen = "#008000";
const QString kBlue = "#3c58ea";
const QString kOrange = "#ff6f18";
const QString kRed = "#ff3c00";

struct Row {
  Banner state;
  const char* text;  // Russian; shown in the window's language
  QString colour;
  QString background;
};

// The first letter of Stabilizing is a Latin C, as the sensors' documentation has it.
const std::array<Row, 14> kStates = {{
    {Banner::NoConnection, QT_TRANSLATE_NOOP("tavrin::Banner", "нет подключения"), kBlack, kWhite},
    {Banner::Connected, QT_TRANSLATE_NOOP("tavrin::Banner", "Подключен"), kWhite, kGreen},
    {Banner::ParametersSet, QT_TRANSLATE_NOOP("tavrin::Banner", "Параметры\nустановлены"), kWhite, kBlue},
    {Banner::InvalidParameter, QT_TRANSLATE_NOOP("tavrin::Banner", "Некорректный\nпараметр"), kWhite, kBlue},
    {Banner::Stabilizing, QT_TRANSLATE_NOOP("tavrin::Banner", "Cтабилизация"), kWhite, kOrange},
    {Banner::Stabilized, QT_TRANSLATE_NOOP("tavrin::Banner", "Стабилизирован"), kWhite, kGreen},
    {Banner::Reconnect, QT_TRANSLATE_NOOP("tavrin::Banner", "Переподключите\nустройство"), kWhite, kOrange},
    {Banner::Wait, QT_TRANSLATE_NOOP("tavrin::Banner", "Ожидайте"), kWhite, kBlue},
    {Banner::Error, QT_TRANSLATE_NOOP("tavrin::Banner", "Ошибка"), kWhite, kRed},
    {Banner::ConnectDevice, QT_TRANSLATE_NOOP("tavrin::Banner", "Подключите\nустройство"), kWhite, kBlue},
    {Banner::DisconnectDevice, QT_TRANSLATE_NOOP("tavrin::Banner", "Отключите\nустройство"), kWhite, kBlue},
    {Banner::WrongPassword, QT_TRANSLATE_NOOP("tavrin::Banner", "Некорректный\nпароль"), kWhite, kBlue},
    {Banner::NoPorts, QT_TRANSLATE_NOOP("tavrin::Banner", "Нет доступных\nCOM портов"), kWhite, kRed},
    {Banner::AddressChange, QT_TRANSLATE_NOOP("tavrin::Banner", "Смена сетевого\nадреса"), kWhite, kBlue},
}};
}  // namespace

// Kept apart from kStates: this text starts with a capital where the NoConnection row does not, so
// the two are separate translation keys.
QString bannerStartText() { return QCoreApplication::translate("tavrin::Banner", kBannerStartText); }

std::optional<BannerState> bannerState(Banner state) {
  // The first matching row wins; a state without a row falls through to the empty optional, so a
  // new Banner value needs a row in kStates to get a look.
  for (const Row& row : kStates)
    if (row.state == state)
      return BannerState{QCoreApplication::translate("tavrin::Banner", row.text), row.colour, row.background};
  return std::nullopt;
}

}  // namespace tavrin
