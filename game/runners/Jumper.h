#pragma once
// Jumper: a jump pad. A runner entering its trigger volume is thrown by `jumpVelocity` (in the
// pad's space, rotation and scale applied) and gets a temporary speed boost.

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/math/Types.h"

namespace game {

class Jumper : public engine::Behaviour {
 public:
  engine::Vector3 jumpVelocity{0.0f, 8.0f, 0.0f};
  float temporaryBoostRatio = 1.5f;
  float temporaryBoostDuration = 1.0f;  // seconds

  void OnTriggerEnter(engine::Collider& other) override;

  static void Reflect(engine::Fields<Jumper>& f);
};

}  // namespace game
