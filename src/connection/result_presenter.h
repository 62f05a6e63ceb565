// SPDX-License-Identifier: GPL-3.0-or-later
// Where the link hands what happened for showing: polls, writes, searches, the restore and
// the dropped connection, on the link thread and in the order they happen. The window installs
// one that decides the form, the readout, the banner and the find button; a program without a
// window (tavrin-cli) takes the values from the jobs and their outcomes instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/outcome.h"
#include "protocol/results.h"
#include "protocol/vocabulary.h"

namespace tavrin {

// What the window's banner shows; the values are the banner's state numbers. Its texts and
// colours are the window's (app/banner.cpp).
enum class Banner : int {
  NoConnection = 1,       // no sensor connected
  Connected = 2,          // a sensor answers
  ParametersSet = 3,      // a write went through
  InvalidParameter = 4,   // a value was refused
  Stabilizing = 5,        // the reading moves
  Stabilized = 6,         // the reading has settled
  Reconnect = 7,          // the technician is to power the sensor off and on
  Wait = 8,               // an operation is under way
  Error = 9,              // the operation failed
  ConnectDevice = 10,     // the technician is to connect the sensor
  DisconnectDevice = 11,  // the technician is to disconnect the sensor
  WrongPassword = 12,     // the service password was wrong
  NoPorts = 13,           // no serial port to search
  AddressChange = 14,     // a network address is being changed
};

// What the link itself went through, beyond polls and writes.
enum class LinkEvent : std::uint8_t {
  PortHeld,              // a search, a bus scan or a restore holds the port: no new search
  PortFree,              // the port is free for a new search
  WaitingForBootloader,  // a restore waits for the technician to power the sensor up
  BootloaderRefused,     // the bootloader refused a sync byte; the wait goes on after a pause
  SendingImage,          // a restore sends its image
};

// How a press of "Восстановить ПО" was taken.
enum class RestoreRequest : std::uint8_t {
  Posted,           // the restore runs
  WaitStopped,      // a restore's wait for the bootloader was ended instead
  NoPortChosen,
  SensorConnected,  // a sensor is connected: the technician disconnects it first
  Searching,        // a search holds the port
  HeldOff,          // another restore holds the port
  WrongPassword,    // nothing is sent
  NoProgram,        // no program to send was given
};

class ResultPresenter {
 public:
  virtual ~ResultPresenter() = default;
  // An accepted poll of a sensor of `kind`.
  virtual void showReading(SensorKind kind, const Reading& reading) = 0;
  // A step of a write, while the write goes on.
  virtual void showStep(Step step, const std::string& detail) = 0;
  // A write or calibration has ended.
  virtual void showWrite(Task task, const WriteResult& result) = 0;
  // The connection dropped: its banner, and the readout back to zero.
  virtual void showDropped() = 0;
  virtual void showLinkEvent(LinkEvent event) = 0;
  // Discovery connects on `port`: the window names it before the first poll.
  virtual void showPortInUse(const std::string& port) = 0;
  // A refreshed port list (never empty: "Non COM" when the scan found nothing); the restore's
  // chooser takes its first entry.
  virtual void showPorts(const std::vector<std::string>& ports) = 0;
  // A search or a connection ended: Done when connected, otherwise as discovery ends.
  virtual void showSearchEnded(const Outcome& outcome) = 0;
  // `sent` of the image's `total` elements have gone out, taken or not.
  virtual void showRestoreProgress(std::size_t sent, std::size_t total) = 0;
  // A restore ended (as RestoreResult tells).
  virtual void showRestoreEnded(const Outcome& outcome) = 0;
  // How a press of the restore button was taken. Called on the window's thread: an
  // implementation only asks for a banner here.
  virtual void showRestoreRequest(RestoreRequest request) = 0;
};

// Shows nothing.
class NoPresenter final : public ResultPresenter {
 public:
  void showReading(SensorKind, const Reading&) override {}
  void showStep(Step, const std::string&) override {}
  void showWrite(Task, const WriteResult&) override {}
  void showDropped() override {}
  void showLinkEvent(LinkEvent) override {}
  void showPortInUse(const std::string&) override {}
  void showPorts(const std::vector<std::string>&) override {}
  void showSearchEnded(const Outcome&) override {}
  void showRestoreProgress(std::size_t, std::size_t) override {}
  void showRestoreEnded(const Outcome&) override {}
  void showRestoreRequest(RestoreRequest) override {}
};

}  // namespace tavrin
