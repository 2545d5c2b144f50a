#include "game/runners/Jumper.h"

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
