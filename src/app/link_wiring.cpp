// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/link_wiring.h"

#include "ui/form_presenter.h"

namespace tavrin {

LinkHooks linkHooks(Link& link) {
  LinkHooks hooks;
  hooks.addTask = [&link](Task t) { link.addTask(t); };
  hooks.console = [&link](const std::string& line) { link.consoleLine(line); };
  hooks.trouble = [&link](const std::string& line) { link.troubleLine(line); };
  hooks.lastLevel = [&link] { return link.level(); };
  hooks.sensorKind = [&link] { return link.sensorKind(); };
  hooks.refreshPorts = [&link] { link.LisCOM(); };
  return hooks;
}

void presentOnForm(Link& link, FormAccess& form) {
  link.setPresenter(std::make_unique<FormPresenter>(form, [&link](Banner b) { link.showBanner(b); }));
}

}  // namespace tavrin
