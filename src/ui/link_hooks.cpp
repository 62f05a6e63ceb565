/*
 * Wraps a link in plain callables that hold a reference to it, so the link must outlive every copy
 * of the hooks.
 */
#include "ui/link_hooks.h"

#include "connection/link.h"

namespace tavrin {

LinkHooks linkHooks(Link& link) {
  LinkHooks hooks;
  hooks.addTask = [&link](Task t) { link.addTask(t); };
  hooks.console = [&link](const std::string& line) { link.consoleLine(line); };
  hooks.lastLevel = [&link] { return link.level(); };
  hooks.sensorKind = [&link] { return link.sensorKind(); };
  hooks.refreshPorts = [&link] { link.LisCOM(); };
  return hooks;
}

}  // namespace tavrin
