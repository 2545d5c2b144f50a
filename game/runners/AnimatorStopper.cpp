/*
 * Exposes the animator reference to reflection under the name anim.
 */
#include "game/runners/AnimatorStopper.h"

#include "engine/core/Reflection.h"

namespace game {

void AnimatorStopper::Reflect(engine::Fields<AnimatorStopper>& f) {
  f("anim", &AnimatorStopper::anim);
}

}  // namespace game
