// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/banner.h"

namespace tavrin {

namespace {
const QString kWhite = "#ffffff";
const QString kBlack = "#000000";
const QString kGreen = "#008000";
const QString kBlue = "#3c58ea";
const QString kOrange = "#ff6f18";
const QString kRed = "#ff3c00";

struct Row {
  Banner state;
  BannerState look;
};

// The first letter of Stabilizing is a Latin C, as the sensors' documentation has it.
const std::array<Row, 14> kStates = {{
    {Banner::NoConnection, {QStringLiteral("нет подключения"), kBlack, kWhite}},
    {Banner::Connected, {QStringLiteral("Подключен"), kWhite, kGreen}},
    {Banner::ParametersSet, {QStringLiteral("Параметры\nустановлены"), kWhite, kBlue}},
    {Banner::InvalidParameter, {QStringLiteral("Некорректный\nпараметр"), kWhite, kBlue}},
    {Banner::Stabilizing, {QStringLiteral("Cтабилизация"), kWhite, kOrange}},
    {Banner::Stabilized, {QStringLiteral("Стабилизирован"), kWhite, kGreen}},
    {Banner::Reconnect, {QStringLiteral("Переподключите\nустройство"), kWhite, kOrange}},
    {Banner::Wait, {QStringLiteral("Ожидайте"), kWhite, kBlue}},
    {Banner::Error, {QStringLiteral("Ошибка"), kWhite, kRed}},
    {Banner::ConnectDevice, {QStringLiteral("Подключите\nустройство"), kWhite, kBlue}},
    {Banner::DisconnectDevice, {QStringLiteral("Отключите\nустройство"), kWhite, kBlue}},
    {Banner::WrongPassword, {QStringLiteral("Некорректный\nпароль"), kWhite, kBlue}},
    {Banner::NoPorts, {QStringLiteral("Нет доступных\nCOM портов"), kWhite, kRed}},
    {Banner::AddressChange, {QStringLiteral("Смена сетевого\nадреса"), kWhite, kBlue}},
}};
}  // namespace

std::optional<BannerState> bannerState(Banner state) {
  for (const Row& row : kStates)
    if (row.state == state) return row.look;
  return std::nullopt;
}

}  // namespace tavrin
