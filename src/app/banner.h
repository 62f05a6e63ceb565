// SPDX-License-Identifier: GPL-3.0-or-later
// The status banner's fourteen states.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <array>
#include <optional>

#include "connection/result_presenter.h"

namespace tavrin {

struct BannerState {
  QString text;
  QString colour;
  QString background;
};

// The look of each state, its text in the window's language; an empty optional for a value
// outside the fourteen.
std::optional<BannerState> bannerState(Banner state);

// What the banner shows before any state has been set: the Russian text, and as shown.
inline constexpr const char* kBannerStartText = QT_TRANSLATE_NOOP("tavrin::Banner", "Нет подключения");
QString bannerStartText();

}  // namespace tavrin
