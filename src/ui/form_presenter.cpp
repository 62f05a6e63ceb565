// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form_presenter.h"

#include <optional>

#include "protocol/bootloader/image.h"
#include "protocol/text.h"

namespace tavrin {

namespace {

// What each step of a write shows: a banner state, and a form value it puts back.
struct StepView {
  Step step;
  std::optional<Banner> banner;
  std::optional<Field> field;
  const char* value;  // the field's value; the step's detail when null
};

constexpr StepView kStepViews[] = {
    {Step::CalibrationStarted, Banner::Wait, std::nullopt, nullptr},
    {Step::Written, Banner::ParametersSet, std::nullopt, nullptr},
    {Step::WriteRefused, Banner::InvalidParameter, std::nullopt, nullptr},
    {Step::WriteFailed, Banner::Error, std::nullopt, nullptr},
    {Step::Settled, Banner::Stabilized, std::nullopt, nullptr},
    {Step::AddressRefused, Banner::InvalidParameter, Field::valueIP, nullptr},
    {Step::AddressChanged, Banner::AddressChange, std::nullopt, nullptr},
    {Step::GenerationOff, std::nullopt, Field::varG, "0"},
    {Step::SpeedAsked, std::nullopt, Field::textComSpeed, nullptr},
};

}  // namespace

FormPresenter::FormPresenter(FormAccess& form, std::function<void(Banner)> banner, std::function<void(bool)> findButton)
    : form_(form), banner_(std::move(banner)), findButton_(std::move(findButton)) {}

void FormPresenter::showReading(SensorKind, const Reading& r) {
  if (r.settings) fillForm(*r.settings, form_);
  if (r.temperature) form_.set(Field::LabelTemp, std::to_string(*r.temperature));
  // The percentage carries its sign; the other units stand beside the readout.
  if (r.level) form_.set(Field::Labellevel, std::to_string(*r.level) + (r.unit == "%" ? "%" : ""));
  if (r.hasCnt) form_.set(Field::LabelCNT, std::to_string(r.cnt));
  if (r.percent) form_.set(Field::valueP, numberText(*r.percent));
  if (r.settling == Settling::Jumped) banner_(Banner::Stabilizing);
  if (r.settling == Settling::Settled) banner_(Banner::Stabilized);
  // The banner no longer speaks of the line's trouble.
  if (r.recoveredLine) banner_(Banner::Stabilized);
}

void FormPresenter::showStep(Step step, const std::string& detail) {
  for (const StepView& v : kStepViews) {
    if (v.step != step) continue;
    if (v.banner) banner_(*v.banner);
    if (v.field) form_.set(*v.field, v.value ? std::string(v.value) : detail);
  }
}

void FormPresenter::showWrite(Task, const WriteResult& result) {
  if (result.kept) fillForm(*result.kept, form_);
}

void FormPresenter::showDropped() {
  banner_(Banner::NoConnection);
  form_.set(Field::valueP, "0");
  form_.set(Field::LabelCNT, "0");
  form_.set(Field::Labellevel, "0");
  form_.set(Field::LabelTemp, "0");
}

void FormPresenter::showLinkEvent(LinkEvent event) {
  switch (event) {
    case LinkEvent::PortHeld: return findButton(false);
    case LinkEvent::PortFree: return findButton(true);
    case LinkEvent::WaitingForBootloader: return banner_(Banner::Reconnect);
    case LinkEvent::BootloaderRefused: return banner_(Banner::InvalidParameter);
    case LinkEvent::SendingImage: return banner_(Banner::Wait);
  }
}

void FormPresenter::showPortInUse(const std::string& port) { form_.set(Field::labelCom, port); }

void FormPresenter::showPorts(const std::vector<std::string>& ports) {
  if (!ports.empty()) form_.set(Field::comFWUP, ports.front());
}

void FormPresenter::showSearchEnded(const Outcome& outcome) {
  if (outcome.ok()) return banner_(Banner::Connected);
  findButton(true);
  if (outcome == Outcome::NoPort) banner_(Banner::NoPorts);
}

void FormPresenter::showRestoreProgress(std::size_t sent, std::size_t total) {
  // The bar counts the elements sent, taken or not.
  if (sent > 0 && total > 0) form_.set(Field::valueP, numberText(bootloader::sentPercent(sent, total)));
}

void FormPresenter::showRestoreEnded(const Outcome& outcome) {
  switch (outcome.ending) {
    case Outcome::Done:
    case Outcome::Closing: return;  // a restored sensor's connection has shown itself
    case Outcome::WrongPassword: banner_(Banner::WrongPassword); break;
    case Outcome::Stopped: banner_(Banner::NoConnection); break;  // no longer asks for a power cycle
    case Outcome::Incomplete:
    case Outcome::NotReconnected: banner_(Banner::Error); break;
    default: break;  // the port did not open: the banner keeps its state
  }
  findButton(true);
}

void FormPresenter::showRestoreRequest(RestoreRequest request) {
  // The restore's own states (a wrong password among them) come from its job, in order.
  if (request == RestoreRequest::NoPortChosen) banner_(Banner::NoPorts);
  if (request == RestoreRequest::SensorConnected) banner_(Banner::DisconnectDevice);
}

}  // namespace tavrin
