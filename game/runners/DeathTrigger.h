#pragma once
// DeathTrigger: marks a collider (the volumes under the water and around the course) whose
// touch kills a runner.

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"

namespace game {

class DeathTrigger : public engine::Behaviour {
 public:
  static void Reflect(engine::Fields<DeathTrigger>&) {}
};

}  // namespace game
