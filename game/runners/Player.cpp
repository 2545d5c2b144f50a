/*
 * Turns two kinds of input into target headings for the character's SwerveRotate, which does the
 * actual turning and moving. Drags act at once, through relative turns in InputMove. Key steering
 * is split: InputSteer stores the axis and the starting angle, and FixedUpdate moves that angle
 * and sends an absolute heading. keySteering_ says which of the two is in charge.
 */
#include "game/runners/Player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/math/Vector.h"
#include "engine/platform/Screen.h"
#include "game/runners/BridgeCreator.h"
#include "game/runners/Character.h"
#include "game/runners/SwerveRotate.h"

namespace game {

void Player::Reflect(engine::Fields<Player>& f) {
  f.Inherit<CoreBehaviour>()("character", &Player::character)("youArrow", &Player::youArrow)(
      "hideYouDelay", &Player::hideYouDelay);
}

void Player::Awake() {
  if (!character) return;
  engine::Ref<Player> self(this);
  character->onMoveToEnd.AddListener([self] {
    if (self) self->OnMoveToEnd();
  });
}

void Player::OnMoveToEnd() {
  if (youArrow) youArrow->SetActive(true);
}

void Player::InputDown(const engine::Vector3& screenPosition) {
  // Starts the drag here, so the first move does not count the gap from where the last touch
  // ended.
  lastPos = screenPosition;
  if (keySteering_) {
    // The finger takes over from the keys, from the heading the runner has now.
    keySteering_ = false;
    if (character && character->swerve) character->swerve->Rotate(0.0f);
  }
}

void Player::InputMove(const engine::Vector3& screenPosition) {
  const CoreDef* def = GetCoreDef();
  const float height = static_cast<float>(engine::Screen::height());
  if (def != nullptr && height > 0.0f && character && character->swerve) {
    // On a screen 1000 pixels high with a sensibility of 1, a move of 100 pixels right gives 36
    // degrees.
    const float angle =
        (screenPosition.x - lastPos.x) / height * 360.0f * def->GetPlayerDef().rotationSensibility;
    character->swerve->Rotate(angle);
  }
  lastPos = screenPosition;
}

void Player::InputUp() {
  if (character && character->swerve) character->swerve->Rotate(0.0f);
}

void Player::InputCancel() { InputUp(); }

void Player::InputSteer(float axis) {
  // Stored before the early return, so a change or release of the keys reaches FixedUpdate while
  // key steering is already on.
  keyAxis_ = std::clamp(axis, -1.0f, 1.0f);
  if (keySteering_ || keyAxis_ == 0.0f || !character || !character->swerve ||
      !character->swerve->body) {
    return;
  }
  // Taking over: from the heading the runner has now, so the turn has no jump.
  keySteering_ = true;
  const engine::Vector3 f = character->swerve->body->rotation() * engine::Vector3(0, 0, 1);
  keyAngle_ = std::clamp(engine::Vec3::SignedAngle(courseForward, engine::Vector3(f.x, 0, f.z),
                                                   engine::Vector3(0, 1, 0)),
                         -keyHeadingMax, keyHeadingMax);
}

void Player::FixedUpdate() {
  if (!keySteering_ || !character || !character->swerve) return;
  const float dt = engine::Time::deltaTime();
  const float target = keyAxis_ * keyHeadingMax;
  // Away from straight ahead at the turning speed, back towards it at the return speed.
  const bool returning = std::abs(target) < std::abs(keyAngle_) || target * keyAngle_ < 0.0f;
  // Going from 45 degrees right to full left uses the return speed down to 0, then the turning
  // speed.
  keyAngle_ = engine::Mathf::MoveTowards(keyAngle_, target,
                                         (returning ? keyReturnSpeed : keyTurnSpeed) * dt);
  const engine::Vector3 forward(courseForward.x, 0.0f, courseForward.z);
  // A direction this short cannot be normalised into a heading.
  if (glm::dot(forward, forward) < 1e-6f) return;
  character->swerve->SetTargetRotation(
      engine::Quat::LookRotation(engine::Quat::AngleAxis(keyAngle_, engine::Vector3(0, 1, 0)) *
                                 glm::normalize(forward)));
  // Eased back and let go: the heading is the drag's to change again.
  if (keyAxis_ == 0.0f && keyAngle_ == 0.0f) keySteering_ = false;
}

void Player::StartRunning() {
  if (!character) return;
  if (character->swerve) {
    character->swerve->CanRun = true;
    // Also sets isMoving, without which SwerveRotate::FixedUpdate does nothing, and drops a target
    // left from before the stop.
    character->swerve->Rotate(0.0f);
  }
  if (character->bridgeCreator) character->bridgeCreator->IsActive = true;
  StartRoutine(HideYou());
}

void Player::Preview() {
  if (character) character->Setup(nullptr);
  if (youArrow) youArrow->SetActive(false);
}

engine::Routine Player::HideYou() {
  co_await engine::Seconds(hideYouDelay);
  if (youArrow) youArrow->SetActive(false);
}

}  // namespace game
