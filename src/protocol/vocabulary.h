// SPDX-License-Identifier: GPL-3.0-or-later
// The words the link, the drivers and the window share: banner states and task names.
#pragma once

#include <string_view>

namespace tavrin {

// The kinds of sensor discovery tells apart.
enum class SensorKind { NONE, Addressed, PagedDigital, PagedAnalog };

const char* sensorKindName(SensorKind kind);

// What the status banner shows; the values are the banner's state numbers.
enum class Banner : int {
  NoConnection = 1,    // "нет подключения"
  Connected = 2,       // "Подключен"
  ParametersSet = 3,   // "Параметры\nустановлены"
  InvalidParameter = 4,// "Некорректный\nпараметр"
  Stabilizing = 5,     // "Cтабилизация"
  Stabilized = 6,      // "Стабилизирован"
  Reconnect = 7,       // "Переподключите\nустройство"
  Wait = 8,            // "Ожидайте"
  Error = 9,           // "Ошибка"
  ConnectDevice = 10,  // "Подключите\nустройство"
  DisconnectDevice = 11,  // "Отключите\nустройство"
  WrongPassword = 12,  // "Некорректный\nпароль"
  NoPorts = 13,        // "Нет доступных\nCOM портов"
  AddressChange = 14,  // "Смена сетевого\nадреса"
};

// Work the polling worker takes from its queue; the enumerators keep the task names.
enum class Task { status, Install, FullCurrent, EmptyCurrent, Fullforced, Emptyforced };

constexpr std::string_view taskName(Task t) {
  switch (t) {
    case Task::status: return "status";
    case Task::Install: return "Install";
    case Task::FullCurrent: return "FullCurrent";
    case Task::EmptyCurrent: return "EmptyCurrent";
    case Task::Fullforced: return "Fullforced";
    case Task::Emptyforced: return "Emptyforced";
  }
  return "";
}

}  // namespace tavrin
