// SPDX-License-Identifier: GPL-3.0-or-later
// What the window shows for the results of polls and writes: the readout, the level bar,
// the form's refill and the banner. Runs on the link thread, in the order the results come;
// the form model and the banner callback carry it to the window.
#pragma once

#include <functional>

#include "connection/result_presenter.h"
#include "protocol/form_fields.h"

namespace tavrin {

class FormPresenter final : public ResultPresenter {
 public:
  FormPresenter(FormAccess& form, std::function<void(Banner)> banner);

  void showReading(SensorKind kind, const Reading& reading) override;
  void showStep(Step step, const std::string& detail) override;
  void showWrite(Task task, const WriteResult& result) override;
  void clearReadout() override;

 private:
  FormAccess& form_;
  std::function<void(Banner)> banner_;
};

}  // namespace tavrin
