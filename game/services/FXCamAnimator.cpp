/*
 * Passes a trigger name on to the animator; without an animator the call does nothing.
 */
#include "game/services/FXCamAnimator.h"

#include "engine/core/Reflection.h"

namespace game {

void FXCamAnimator::Reflect(engine::Fields<FXCamAnimator>& f) {
  f("animator", &FXCamAnimator::animator);
}

void FXCamAnimator::Trigger(std::string_view trigger) {
  if (animator) animator->SetTrigger(trigger);
}

}  // namespace game
