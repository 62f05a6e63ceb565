// SPDX-License-Identifier: GPL-3.0-or-later
// The firmware restore of an Addressed sensor through its microcontroller's serial
// bootloader. The window checks the request (passok); the restore itself (fwrun) runs as an
// exclusive job on the link thread, so find, the port-list refresh and a second restore are
// held off while it runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "connection/job.h"
#include "protocol/codec.h"
#include "protocol/form_fields.h"

namespace tavrin {
class Link;
}

namespace tavrin::firmware {

// How console lines name the restore, also when it holds another request off.
inline constexpr const char* kRestoreJobName = "восстановление ПО";

// Where a restore's program comes from, asked only once the request has passed its checks
// and the password was right: the 42 x 128 bytes, or nothing when there are none to send
// (whoever answers has said why).
using ProgramSource = std::function<std::optional<Bytes>()>;

// How a press of "Восстановить ПО" was taken (connection/result_presenter.h).
using tavrin::RestoreRequest;

// How a restore ended: Done (the image went in whole and the sensor answers on its port),
// WrongPassword (nothing was sent), PortUnopened or PortFailed (the port did not open, or
// failed before the bootloader answered: nothing was sent), Stopped (the technician ended the
// wait for the bootloader), Incomplete (the image did not go in whole: the sensor's firmware
// is incomplete), NotReconnected (the image went in whole, but no sensor answered on its
// port after) or Closing (the program is closing).
struct RestoreResult {
  Outcome outcome = Outcome::Closing;
  std::size_t sent = 0;   // elements the bootloader took
  std::size_t total = 0;  // elements of the image
  std::optional<uint8_t> firmware;  // the version the restored sensor reports
};

// What a restore reports while it runs and when it ends, on the link thread; each optional.
struct RestoreWatch {
  // The restore waits for the technician to power the sensor up in its bootloader.
  std::function<void()> waiting;
  // `sent` of `total` elements have gone out and been answered (taken or not); 0 when the
  // sending starts.
  std::function<void(std::size_t sent, std::size_t total)> progress;
  std::function<void(const RestoreResult&)> ended;
};

// Handler of "Восстановить ПО" on the window's thread. A press while a restore waits for the
// bootloader ends that wait and does nothing else. Otherwise prints the chosen port (`comFWUP`),
// refuses with a console line when no port is chosen or a sensor is connected (nothing else
// happens then), and when a search is running; the presenter is told how the press was taken. Otherwise compares `e`, the
// typed text, whole with the service password (the text is never printed nor handed to the
// link thread); with the password right, takes the program from `program` and posts
// restoreJob, and without a program sends nothing. `watch` follows the restore it posts.
RestoreRequest passok(Link& link, FormAccess& form, const std::string& e, const ProgramSource& program,
                      RestoreWatch watch = {});
// The same with the chosen port given, for a program without a window.
RestoreRequest passok(Link& link, const std::string& port, const std::string& e, const ProgramSource& program,
                      RestoreWatch watch = {});

// Closes `ser` and selects `port` on it; with the password accepted waits for the bootloader
// and runs fwrun, otherwise ends as WrongPassword and leaves `ser` closed. The job keeps its
// own copy of `program`.
Job restoreJob(std::string port, bool passwordAccepted, std::span<const uint8_t> program, RestoreWatch watch = {});

// The restore on the link thread, on `port` as the technician chose it: bootloader sync,
// the image element by element with the bar showing the share sent, then (only after a
// complete image) one addressed status poll and discovery on that port alone. An element not
// ACKed, or no sensor found there afterwards, ends the restore as a failure:
// "Ошибка при прошивке!" and the reason. `program` is the 42 x 128 program bytes;
// any other size ends as a failure before the port is opened.
RestoreResult fwrun(LinkContext& link, std::span<const uint8_t> program, const std::string& port,
                    const RestoreWatch& watch = {});

}  // namespace tavrin::firmware
