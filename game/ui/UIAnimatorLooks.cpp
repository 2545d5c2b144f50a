/*
 * Switches interface objects by animator state and by time. UIAnimatorLooks reads bool parameters
 * and pushes them onto objects and colours, on enabling and again late in each frame, so changes
 * made to those by other code last only until the next pass. UIShowFor notes the time when enabled
 * and switches its own object off once the wait is over.
 */
#include "game/ui/UIAnimatorLooks.h"

#include "engine/anim/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"

namespace game {

void UIAnimatorLook::Reflect(engine::Fields<UIAnimatorLook>& f) {
  f("parameter", &UIAnimatorLook::parameter);
  f("showWhenTrue", &UIAnimatorLook::showWhenTrue);
  f("showWhenFalse", &UIAnimatorLook::showWhenFalse);
  f("tint", &UIAnimatorLook::tint);
  f("onColor", &UIAnimatorLook::onColor);
  f("offColor", &UIAnimatorLook::offColor);
}

void UIAnimatorLooks::Reflect(engine::Fields<UIAnimatorLooks>& f) {
  f("animator", &UIAnimatorLooks::animator);
  f("rules", &UIAnimatorLooks::rules);
}

void UIAnimatorLooks::Apply() {
  if (!animator) return;
  // Rules run in list order, so when two set the same object or graphic, the later one wins.
  for (const UIAnimatorLook& rule : rules) {
    const bool on = animator->GetBool(rule.parameter);
    for (const auto& go : rule.showWhenTrue) {
      if (go && go->activeSelf() != on) go->SetActive(on);
    }
    for (const auto& go : rule.showWhenFalse) {
      if (go && go->activeSelf() == on) go->SetActive(!on);
    }
    if (rule.tint) rule.tint->color = on ? rule.onColor : rule.offColor;
  }
}

void UIShowFor::Reflect(engine::Fields<UIShowFor>& f) { f("seconds", &UIShowFor::seconds); }

// Each switching on restarts the wait. Unscaled time lets it run out even while the game's time
// scale is 0.
void UIShowFor::OnEnable() { shownAt_ = static_cast<double>(engine::Time::unscaledTime()); }

void UIShowFor::Update() {
  if (static_cast<double>(engine::Time::unscaledTime()) - shownAt_ >= seconds) gameObject().SetActive(false);
}

}  // namespace game
