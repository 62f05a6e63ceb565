// SPDX-License-Identifier: GPL-3.0-or-later
// How a sensor operation ended. Drivers return it; the link drops the connection on the
// outcomes that mean the line or the sensor is gone, and whoever presents the operation
// (the window, tavrin-cli) decides what else it means.
#pragma once

namespace tavrin {

enum class Outcome {
  Done,          // ran to its end
  Refused,       // the sensor did not take it (a refused password, an echo that differs)
  Unconfirmed,   // sent, but the sensor's answer to it never came whole
  DamagedReply,  // a reply failed its checksum; nothing of it was applied or written back
  NoReply,       // the sensor stopped answering, or nothing it sent could be used
  PortFailed,    // the port failed or the line went away
  Interrupted,   // the program is closing
  BadInput,      // refused before anything was sent (the form's value cannot be sent)
};

// A short reason for the console.
constexpr const char* outcomeReason(Outcome o) {
  switch (o) {
    case Outcome::Done: return "выполнено";
    case Outcome::Refused: return "датчик не принял";
    case Outcome::Unconfirmed: return "датчик не подтвердил";
    case Outcome::DamagedReply: return "ответ датчика повреждён";
    case Outcome::NoReply: return "датчик не отвечает";
    case Outcome::PortFailed: return "порт недоступен";
    case Outcome::Interrupted: return "прервано";
    case Outcome::BadInput: return "недопустимое значение, ничего не отправлено";
  }
  return "";
}

// The line or the sensor is gone: the link ends the connection.
constexpr bool endsConnection(Outcome o) { return o == Outcome::NoReply || o == Outcome::PortFailed; }

}  // namespace tavrin
