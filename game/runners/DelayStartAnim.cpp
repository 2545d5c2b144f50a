#include "game/runners/DelayStartAnim.h"

#include "engine/core/Reflection.h"

namespace game {

void DelayStartAnim::Reflect(engine::Fields<DelayStartAnim>& f) {
  f("anim", &DelayStartAnim::anim);
  f("startTriggerName", &DelayStartAnim::startTriggerName);
  f("delay", &DelayStartAnim::delay);
}

void DelayStartAnim::Start() {
  if (delay == 0.0f) {
    Fire();
  } else {
    StartRoutine(FireLater());
  }
}

// Owned by this behaviour: it ends with it, so `this` stays valid.
engine::Routine DelayStartAnim::FireLater() {
  co_await engine::Seconds(delay);
  Fire();
}

void DelayStartAnim::Fire() {
  if (anim) anim->SetTrigger(startTriggerName);
}

}  // namespace game
