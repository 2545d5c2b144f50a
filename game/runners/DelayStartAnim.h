#pragma once
// DelayStartAnim: fires `startTriggerName` on `anim` `delay` seconds of game time after the
// object's first frame (at once with a delay of 0), so copies of one decor animation placed
// along the course do not all move in step.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace game {

class DelayStartAnim : public engine::Behaviour {
 public:
  engine::Ref<engine::Animator> anim;
  std::string startTriggerName;
  float delay = 0.0f;  // seconds of game time

  void Start() override;

  static void Reflect(engine::Fields<DelayStartAnim>& f);

 private:
  engine::Routine FireLater();
  void Fire();
};

}  // namespace game
