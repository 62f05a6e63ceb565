// SPDX-License-Identifier: GPL-3.0-or-later
// How a sensor operation ended, and why. Drivers, discovery, the bus scan and the restore all
// return an Outcome; the link drops the connection on the endings that mean the line or the
// sensor is gone, and whoever presents the operation (the window, tavrin-cli) makes its
// console line, its message and its exit status from the outcome alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tavrin {

// What the line did in the exchange that decided an outcome.
enum class LineFault : std::uint8_t {
  None,
  Silence,  // no answer at all
  Cut,      // an answer shorter than asked for
  Damaged,  // an answer whose checksum is wrong
  Gone,     // the port failed: unplugged adapter, closed line
};

// A port that would not open, and why in the console's words.
struct UnopenedPort {
  std::string port;
  std::string why;
};

struct Reason {
  LineFault line = LineFault::None;
  std::size_t received = 0;  // a cut answer: the bytes that came
  std::size_t expected = 0;  // and the bytes asked for
  // What the sensor or the program refused, or where it stopped, in the console's words; as
  // many lines as were said.
  std::vector<std::string> said;
  // The ports that would not open, for endings that had no port to work on.
  std::vector<UnopenedPort> unopened;

  bool empty() const { return line == LineFault::None && said.empty() && unopened.empty(); }
};

// What the line alone did.
inline Reason lineReason(LineFault fault) {
  Reason why;
  why.line = fault;
  return why;
}

// One line said of it.
inline Reason saidReason(std::string line) {
  Reason why;
  why.said = {std::move(line)};
  return why;
}

struct Outcome {
  enum Ending : std::uint8_t {
    Done,            // ran to its end
    Refused,         // the sensor did not take it (a refused password, an echo that differs)
    Unconfirmed,     // sent, but the sensor's answer to it never came whole
    DamagedReply,    // a reply failed its checksum; nothing of it was applied or written back
    NoReply,         // the sensor stopped answering, or nothing it sent could be used
    PortFailed,      // the port failed or the line went away
    Closing,         // the program is closing (or tavrin-cli was interrupted)
    BadInput,        // refused before anything was sent: the value cannot be sent
    NoPort,          // no port to work on: none opens, or none is chosen
    PortUnopened,    // the port to work on would not open
    NoSensor,        // ports were tried and no sensor answered
    Stopped,         // the technician stopped it
    WrongPassword,   // the service password was wrong; nothing was sent
    Incomplete,      // a firmware image did not go in whole
    NotReconnected,  // the image went in whole, but no sensor answered on its port after;
                     // the last ending (tavrin-cli's status table follows their order)
  };

  constexpr Outcome(Ending e = Done) : ending(e) {}  // NOLINT: an ending is an outcome without a reason
  Outcome(Ending e, Reason r) : ending(e), why(std::move(r)) {}

  bool operator==(Ending e) const { return ending == e; }
  bool ok() const { return ending == Done; }

  Ending ending;
  Reason why;
};

// A short name of the ending, for the console.
constexpr const char* outcomeReason(Outcome::Ending e) {
  switch (e) {
    case Outcome::Done: return "выполнено";
    case Outcome::Refused: return "датчик не принял";
    case Outcome::Unconfirmed: return "датчик не подтвердил";
    case Outcome::DamagedReply: return "ответ датчика повреждён";
    case Outcome::NoReply: return "датчик не отвечает";
    case Outcome::PortFailed: return "порт недоступен";
    case Outcome::Closing: return "прервано";
    case Outcome::BadInput: return "недопустимое значение, ничего не отправлено";
    case Outcome::NoPort: return "нет порта";
    case Outcome::PortUnopened: return "порт не открывается";
    case Outcome::NoSensor: return "датчик не найден";
    case Outcome::Stopped: return "остановлено";
    case Outcome::WrongPassword: return "неверный пароль";
    case Outcome::Incomplete: return "передано не полностью";
    case Outcome::NotReconnected: return "датчик не ответил после восстановления";
  }
  return "";
}
inline const char* outcomeReason(const Outcome& o) { return outcomeReason(o.ending); }

// What the line did, in the console's words; empty when it did nothing wrong.
inline std::string lineFaultText(const Reason& why) {
  switch (why.line) {
    case LineFault::Gone: return "порт пропал или линия оборвалась";
    case LineFault::Silence: return "датчик не отвечает";
    case LineFault::Cut:
      return "ответ датчика оборван (" + std::to_string(why.received) + " байт из " + std::to_string(why.expected) + ")";
    case LineFault::Damaged: return "ответы датчика повреждены (неверная контрольная сумма)";
    case LineFault::None: break;
  }
  return {};
}

// The line itself failed (gone, cut or garbled), not a silent sensor.
constexpr bool lineFailed(LineFault f) { return f == LineFault::Gone || f == LineFault::Cut || f == LineFault::Damaged; }

// The line or the sensor is gone: the link ends the connection.
inline bool endsConnection(const Outcome& o) { return o == Outcome::NoReply || o == Outcome::PortFailed; }

}  // namespace tavrin
