// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/link_wiring.h"

#include "logic/settings.h"
#include "protocol/sensor_family.h"
#include "ui/form_presenter.h"

namespace tavrin {

// Every hook holds the link by reference and asks it at the time of the call, so the link must
// outlive the hooks and all copies of them.
LinkHooks linkHooks(Link& link) {
  LinkHooks hooks;
  hooks.addTask = [&link](TaskRequest t) { link.addTask(std::move(t)); };
  hooks.console = [&link](const std::string& line) { link.consoleLine(line); };
  hooks.trouble = [&link](const std::string& line) { link.troubleLine(line); };
  hooks.sensor = [&link] {
    const ConnectionState& state = link.connection();
    TaringSensor s{state.kind(), std::nullopt, std::nullopt};
    // The address depends on the kind, so the kind is taken first.
    s.address = sensorAddress(s.kind, state.messageAdr());
    // Only a kind that reports its firmware has a version reply to go by; another's would be stale.
    if (const auto fw = state.firmware(); fw && hasFirmwareVersion(s.kind)) s.firmware = *fw;
    return s;
  };
  hooks.lastLevel = [&link] { return link.level(); };
  hooks.sensorKind = [&link] { return link.sensorKind(); };
  hooks.refreshPorts = [&link] { link.LisCOM(); };
  return hooks;
}

void presentOnForm(Link& link, FormAccess& form) {
  // Both callbacks refer to the same link that is handed the presenter.
  link.setPresenter(std::make_unique<FormPresenter>(
      form, [&link](Banner b) { link.showBanner(b); }, [&link](bool ready) { link.setFindButtonReady(ready); }));
}

// Does nothing without a connection. Otherwise the outcome is a queued task or, when the form's
// texts are refused, a trouble line with the reason; with neither settings nor a reason, nothing
// happens.
void addInstallTask(Link& link, const FormAccess& form) {
  if (!link.isConnected()) return;
  std::string refused;
  auto wanted = settingsToWrite(link.sensorKind(), SettingTexts::of(form), &refused);
  if (wanted)
    link.addTask(TaskRequest::install(std::move(*wanted)));
  else if (!refused.empty())
    link.troubleLine(refused);
}

}  // namespace tavrin
