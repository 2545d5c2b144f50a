#pragma once
// FXCamAnimator: on the main camera; effects send it a trigger (a shake, a punch-in) that
// its animator plays.

#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace game {

class FXCamAnimator : public engine::Behaviour {
 public:
  engine::Ref<engine::Animator> animator;

  void Trigger(std::string_view trigger);

  static void Reflect(engine::Fields<FXCamAnimator>& f);
};

}  // namespace game
