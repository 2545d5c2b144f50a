#pragma once
// AnimatorStopper: switches an animator off from one of its own clips' events, so a one-shot
// animation (a flag that unfurls, a door that opens) rests on its last pose. The clip's event
// calls the function "StopAnimator" (registered with the runner types).

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace game {

class AnimatorStopper : public engine::Behaviour {
 public:
  engine::Ref<engine::Animator> anim;

  void StopAnimator() {
    if (anim) anim->SetEnabled(false);
  }

  static void Reflect(engine::Fields<AnimatorStopper>& f);
};

}  // namespace game
