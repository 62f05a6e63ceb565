#include "app/banner.h"

namespace tavrin {

namespace {
const QString kWhite = "#ffffff";
const QString kBlack = "#000000";
const QString kGreen = "#008000";
const QString kBlue = "#3c58ea";
const QString kOrange = "#ff6f18";
const QString kRed = "#ff3c00";

// The first letter of state 5 is a Latin C, as the sensors' documentation has it.
const std::array<BannerState, 14> kStates = {{
    {QStringLiteral("нет подключения"), kBlack, kWhite},
    {QStringLiteral("Подключен"), kWhite, kGreen},
    {QStringLiteral("Параметры\nустановлены"), kWhite, kBlue},
    {QStringLiteral("Некорректный\nпараметр"), kWhite, kBlue},
    {QStringLiteral("Cтабилизация"), kWhite, kOrange},
    {QStringLiteral("Стабилизирован"), kWhite, kGreen},
    {QStringLiteral("Переподключите\nустройство"), kWhite, kOrange},
    {QStringLiteral("Ожидайте"), kWhite, kBlue},
    {QStringLiteral("Ошибка"), kWhite, kRed},
    {QStringLiteral("Подключите\nустройство"), kWhite, kBlue},
    {QStringLiteral("Отключите\nустройство"), kWhite, kBlue},
    {QStringLiteral("Некорректный\nпароль"), kWhite, kBlue},
    {QStringLiteral("Нет доступных\nCOM портов"), kWhite, kRed},
    {QStringLiteral("Смена сетевого\nадреса"), kWhite, kBlue},
}};
}  // namespace

std::optional<BannerState> bannerState(int state) {
  if (state < 1 || state > static_cast<int>(kStates.size())) return std::nullopt;
  return kStates[static_cast<std::size_t>(state - 1)];
}

}  // namespace tavrin
