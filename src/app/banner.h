// The status banner's fourteen states.
#pragma once

#include <QString>
#include <array>
#include <optional>

namespace tavrin {

struct BannerState {
  QString text;
  QString colour;
  QString background;
};

// States 1..14; an empty optional for any other number.
std::optional<BannerState> bannerState(int state);

// What the banner shows before any state has been set.
inline const QString kBannerStartText = QStringLiteral("Нет подключения");

}  // namespace tavrin
