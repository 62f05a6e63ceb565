// SPDX-License-Identifier: GPL-3.0-or-later
// What the window shows for everything the link reports: the readout, the level bar, the
// form's refill, the banner and the find button, decided here for polls, writes, searches,
// the bus scan, the restore and the dropped connection. Runs on the link thread, in the order
// the results come; the form model and the callbacks carry it to the window.
#pragma once

#include <functional>

#include "connection/result_presenter.h"
#include "protocol/form_fields.h"

namespace tavrin {

class FormPresenter final : public ResultPresenter {
 public:
  // `findButton`: the find button is ready for a new search (blue) or not (grey).
  FormPresenter(FormAccess& form, std::function<void(Banner)> banner, std::function<void(bool)> findButton = {});

  void showReading(SensorKind kind, const Reading& reading) override;
  void showStep(Step step, const std::string& detail) override;
  void showWrite(Task task, const WriteResult& result) override;
  void showDropped() override;
  void showLinkEvent(LinkEvent event) override;
  void showPortInUse(const std::string& port) override;
  void showPorts(const std::vector<std::string>& ports) override;
  void showSearchEnded(const Outcome& outcome) override;
  void showRestoreProgress(std::size_t sent, std::size_t total) override;
  void showRestoreEnded(const Outcome& outcome) override;
  void showRestoreRequest(RestoreRequest request) override;

 private:
  void findButton(bool ready) {
    if (findButton_) findButton_(ready);
  }

  FormAccess& form_;
  std::function<void(Banner)> banner_;
  std::function<void(bool)> findButton_;
};

}  // namespace tavrin
