/*
 * Keeps an on/off state, shows it by fading a graphic and coordinates it with an optional group.
 * Clicks, submits and the public setters all go through Set, which applies the group's rule before
 * anything changes. Registration with the group follows OnEnable and OnDisable.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

void Toggle::Reflect(Fields<Toggle>& f) {
  f.Inherit<Selectable>();
  f("isOn", &Toggle::isOn_);
  f("graphic", &Toggle::graphic);
  f("group", &Toggle::group_);
  f("toggleTransition", &Toggle::toggleTransition);
}

ToggleGroup* Toggle::group() const { return group_.Get(); }

void Toggle::SetIsOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::Set(bool value, bool notify) {
  if (isOn_ == value) return;
  ToggleGroup* g = group_.Get();
  const bool inGroup = g != nullptr && g->isActiveAndEnabled() && isActiveAndEnabled();
  if (!value && inGroup && !g->allowSwitchOff) {
    // The only toggle on in a group that must keep one stays on.
    bool otherOn = false;
    for (const Toggle* t : g->toggles()) otherOn = otherOn || (t != this && t->isOn_);
    if (!otherOn) return;
  }
  // Stored before the group is told: a sibling switched off in response runs its own Set and must
  // find this toggle on. Listeners come last.
  isOn_ = value;
  PlayEffect(toggleTransition == ToggleTransition::None);
  if (value && inGroup) g->NotifyToggleOn(*this, notify);
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::PlayEffect(bool instant) {
  if (Graphic* g = graphic.Get())
    g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = group_.Get()) old->UnregisterToggle(*this);
  group_ = group;
  // An inactive toggle only remembers the group; OnEnable registers it later.
  if (group != nullptr && isActiveAndEnabled()) {
    group->RegisterToggle(*this);
    if (isOn_) group->NotifyToggleOn(*this);
  }
}

void Toggle::InternalToggle() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& /*e*/) { InternalToggle(); }
void Toggle::OnSubmit(BaseEventData& /*e*/) { InternalToggle(); }

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.Get()) {
    g->RegisterToggle(*this);
    // Passes false, so enabling does not ask for change callbacks.
    if (isOn_ && g->isActiveAndEnabled()) g->NotifyToggleOn(*this, false);
  }
  // Snaps the graphic to the state, which may have been loaded without passing through Set.
  PlayEffect(true);
}

void Toggle::Start() { PlayEffect(true); }

void Toggle::OnDisable() {
  if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(*this);
  Selectable::OnDisable();
}

}  // namespace engine
