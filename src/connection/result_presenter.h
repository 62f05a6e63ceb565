// SPDX-License-Identifier: GPL-3.0-or-later
// Where the link hands the results of polls and tasks for showing, on the link thread and in
// the order they happen. The window installs one that paints the form, the readout and the
// banner; a program without a window (tavrin-cli) takes the values from the jobs instead.
#pragma once

#include <string>

#include "protocol/results.h"
#include "protocol/vocabulary.h"

namespace tavrin {

class ResultPresenter {
 public:
  virtual ~ResultPresenter() = default;
  // An accepted poll of a sensor of `kind`.
  virtual void showReading(SensorKind kind, const Reading& reading) = 0;
  // A step of a write, while the write goes on.
  virtual void showStep(Step step, const std::string& detail) = 0;
  // A write or calibration has ended.
  virtual void showWrite(Task task, const WriteResult& result) = 0;
  // The connection dropped: the readout goes back to zero.
  virtual void clearReadout() = 0;
};

// Shows nothing.
class NoPresenter final : public ResultPresenter {
 public:
  void showReading(SensorKind, const Reading&) override {}
  void showStep(Step, const std::string&) override {}
  void showWrite(Task, const WriteResult&) override {}
  void clearReadout() override {}
};

}  // namespace tavrin
