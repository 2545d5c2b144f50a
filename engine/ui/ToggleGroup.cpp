/*
 * Holds the one-on rule over a list of toggles that the group points to but does not own, kept in
 * registration order. Start repairs the initial state; after that, NotifyToggleOn clears the
 * others when one turns on. Turning a toggle on or off may run listeners, so the loops that do it
 * walk a copy of the list.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/ui/Toggle.h"

namespace engine {

void ToggleGroup::Reflect(Fields<ToggleGroup>& f) {
  f("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}

void ToggleGroup::RegisterToggle(Toggle& toggle) {
  if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end()) {
    toggles_.push_back(&toggle);
  }
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) { std::erase(toggles_, &toggle); }

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> on;
  for (Toggle* t : toggles_) {
    if (t->isOn()) on.push_back(t);
  }
  return on;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
  // A copy: a listener may move toggles between groups.
  const std::vector<Toggle*> all = toggles_;
  for (Toggle* t : all) {
    // isOn is read again at each step, so a toggle that an earlier listener has already turned off
    // is skipped.
    if (t != &toggle && t->isOn()) t->Set(false, notify);
  }
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  const bool keep = allowSwitchOff;
  allowSwitchOff = true;
  const std::vector<Toggle*> all = toggles_;
  for (Toggle* t : all) t->Set(false, notify);
  allowSwitchOff = keep;
}

void ToggleGroup::EnsureValidState() {
  const std::vector<Toggle*> on = ActiveToggles();
  if (on.size() > 1) {
    // The earliest registered wins: with B and C on out of A, B, C, B stays on.
    NotifyToggleOn(*on.front());
  } else if (on.empty() && !allowSwitchOff && !toggles_.empty()) {
    toggles_.front()->SetIsOn(true);
  }
}

void ToggleGroup::Start() { EnsureValidState(); }

}  // namespace engine
