#include "game/runners/Jumper.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "game/runners/BridgeCreator.h"
#include "game/runners/Character.h"
#include "game/runners/SwerveRotate.h"

namespace game {

void Jumper::Reflect(engine::Fields<Jumper>& f) {
  f("jumpVelocity", &Jumper::jumpVelocity);
  f("temporaryBoostRatio", &Jumper::temporaryBoostRatio);
  f("temporaryBoostDuration", &Jumper::temporaryBoostDuration);
}

float Jumper::ThrowLength(float runSpeed, float gravity, float takeOffHeight) const {
  if (gravity <= 0.0f || runSpeed <= 0.0f) return 0.0f;
  const float vy = transform().TransformVector(jumpVelocity).y;
  const float h = std::max(takeOffHeight, 0.0f);
  const float airtime = (vy + std::sqrt(std::max(vy * vy + 2.0f * gravity * h, 0.0f))) / gravity;
  if (airtime <= 0.0f) return 0.0f;
  // The boost falls back to 1 linearly over its duration: the extra speed it gives over the
  // flight is the area under that line up to the landing.
  float extra = 0.0f;
  if (temporaryBoostDuration > 0.0f) {
    const float fading = std::min(airtime, temporaryBoostDuration);
    extra = (temporaryBoostRatio - 1.0f) *
            (fading - 0.5f * fading * fading / temporaryBoostDuration);
  }
  return runSpeed * (airtime + extra);
}

void Jumper::OnTriggerEnter(engine::Collider& other) {
  // A runner's own trigger volume (its knock-out reach) enters with its body: only the solid
  // collider throws it, or every runner would jump twice as high.
  if (other.isTrigger) return;
  auto* character = other.gameObject().GetComponentInParent<Character>();
  if (character == nullptr) return;
  if (character->bridgeCreator) {
    character->bridgeCreator->Jump(transform().TransformVector(jumpVelocity));
  }
  if (character->swerve) {
    character->swerve->TemporaryBoost(temporaryBoostRatio, temporaryBoostDuration);
  }
}

}  // namespace game
