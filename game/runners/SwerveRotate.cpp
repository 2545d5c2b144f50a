/*
 * Drives a runner's rigid body towards a stored heading. Rotate and SetTargetRotation write the
 * target, FixedUpdate turns the body and sets its speed, and Update fades the temporary boost that
 * CurrentSpeed multiplies in. isMoving gates the whole drive, CanRun just the velocity.
 */
#include "game/runners/SwerveRotate.h"

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/math/Quat.h"

namespace game {

void SwerveRotate::Reflect(engine::Fields<SwerveRotate>& f) {
  f.Inherit<CoreBehaviour>();
  f("body", &SwerveRotate::body);
}

void SwerveRotate::Setup() {
  // The speed is a copy: a later change in the tuning needs another Setup.
  if (CoreDef* def = GetCoreDef()) baseForwardSpeed = def->GetPlayerDef().forwardSpeed;
}

void SwerveRotate::Rotate(float rotationDeg) {
  isMoving = true;
  const engine::Quaternion current = body ? body->rotation() : transform().rotation();
  targetRotation = current * engine::Quat::AngleAxis(rotationDeg, engine::Vector3(0, 1, 0));
}

void SwerveRotate::SetTargetRotation(const engine::Quaternion& target) {
  isMoving = true;
  targetRotation = target;
}

void SwerveRotate::Stop(bool stopPhysic) {
  CanRun = false;
  isMoving = false;
  if (stopPhysic && body) {
    body->SetVelocity(engine::Vector3(0.0f));
    body->isKinematic = true;
  }
}

// The target heading from before a stop still stands here until Rotate or SetTargetRotation
// replaces it.
void SwerveRotate::StartMoving(bool startPhysic) {
  CanRun = true;
  isMoving = true;
  if (startPhysic && body) {
    body->isKinematic = false;
    body->SetVelocity(engine::Vector3(0.0f));
  }
}

void SwerveRotate::TemporaryBoost(float boostRatio, float duration) {
  temporaryBoostStartSpeedRatio = boostRatio;
  temporaryBoostStartTime = engine::Time::time();
  temporaryBoostDuration = duration;
  TemporaryBoostSpeedRatio = boostRatio;
}

void SwerveRotate::LetGo(float duration) {
  letGoUntil = engine::Time::time() + duration;
  if (body) body->SetVelocity(engine::Vector3(0.0f, body->velocity().y, 0.0f));
}

bool SwerveRotate::LettingGo() const { return engine::Time::time() < letGoUntil; }

void SwerveRotate::FixedUpdate() {
  if (!isMoving || !body) return;
  const CoreDef* def = GetCoreDef();
  // At 200 degrees per second and a step of 0.02 s the body turns at most 4 degrees; without a
  // definition it does not turn.
  const float maxDegrees =
      (def != nullptr ? def->GetPlayerDef().maxRotationSpeed : 0.0f) * engine::Time::deltaTime();
  const engine::Quaternion rotation =
      engine::Quat::RotateTowards(body->rotation(), targetRotation, maxDegrees);
  body->MoveRotation(rotation);
  if (CanRun && !LettingGo()) {
    // Uses the rotation just computed, so the velocity follows this step's heading.
    const engine::Vector3 f = rotation * engine::Vector3(0, 0, 1);
    const float speed = CurrentSpeed();
    body->SetVelocity(engine::Vector3(f.x * speed, body->velocity().y, f.z * speed));
  }
}

void SwerveRotate::Update() {
  // A start time of zero or less means that no boost is running.
  if (temporaryBoostStartTime <= 0.0f) return;
  const float t = (engine::Time::time() - temporaryBoostStartTime) / temporaryBoostDuration;
  if (t >= 1.0f) {
    temporaryBoostStartTime = -1.0f;
    TemporaryBoostSpeedRatio = 1.0f;
  } else {
    // A boost of 2 over 4 seconds stands at 1.75 after one second.
    TemporaryBoostSpeedRatio =
        temporaryBoostStartSpeedRatio + (1.0f - temporaryBoostStartSpeedRatio) * t;
  }
}

}  // namespace game
