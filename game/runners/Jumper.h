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

  // How far along its run a runner taking the pad at `runSpeed` travels before it comes back
  // down to the course's plane from `takeOffHeight` above it, under `gravity` (a positive
  // acceleration, units/s^2). The drive sets a runner's horizontal speed every step, so only
  // the throw's vertical part and the fading speed boost count.
  float ThrowLength(float runSpeed, float gravity, float takeOffHeight = 0.0f) const;

  static void Reflect(engine::Fields<Jumper>& f);
};

}  // namespace game
