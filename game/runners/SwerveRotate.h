#pragma once
// SwerveRotate: moves a runner. Every physics step it turns the body towards the target
// heading at PlayerDef::maxRotationSpeed and, while CanRun, sets the horizontal velocity to
// forward x CurrentSpeed (gravity and jumps keep the vertical part). The drivers (Player, AI)
// only set headings; others change the speed ratios or stop and start the motion.

#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "engine/physics/Rigidbody.h"
#include "game/round/CoreBehaviour.h"

namespace game {

class SwerveRotate : public CoreBehaviour {
 public:
  engine::Ref<engine::Rigidbody> body;

  bool CanRun = false;
  float SpeedRatio = 1.0f;                // set against the player for AIs, and by the run-out
  float FireSpeedRatio = 1.0f;            // the fire mechanic
  float TemporaryBoostSpeedRatio = 1.0f;  // jump pads; decays back to 1

  float BaseForwardSpeed() const { return baseForwardSpeed; }
  bool IsMoving() const { return isMoving; }
  float CurrentSpeed() const {
    return baseForwardSpeed * SpeedRatio * FireSpeedRatio * TemporaryBoostSpeedRatio;
  }

  // BaseForwardSpeed from the player tuning (AIs too).
  void Setup();
  // Turn by `rotationDeg` (positive: right) from the body's present heading; 0 holds it.
  void Rotate(float rotationDeg);
  void SetTargetRotation(const engine::Quaternion& target);
  // With stopPhysic the body is frozen (zero velocity, kinematic).
  void Stop(bool stopPhysic);
  // With startPhysic the body is dynamic again, from rest.
  void StartMoving(bool startPhysic);
  void TemporaryBoost(float boostRatio, float duration);
  // The drive lets the body go for `duration` seconds: its horizontal velocity drops to zero
  // and is not set again meanwhile, so gravity alone moves it (a runner held in the air against
  // a face by its own drive drops clear of it).
  void LetGo(float duration);
  bool LettingGo() const;

  void FixedUpdate() override;
  void Update() override;

  static void Reflect(engine::Fields<SwerveRotate>& f);

 private:
  float baseForwardSpeed = 0.0f;
  bool isMoving = false;
  engine::Quaternion targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
  float temporaryBoostStartTime = -1.0f;
  float temporaryBoostDuration = -1.0f;
  float temporaryBoostStartSpeedRatio = -1.0f;
  float letGoUntil = -1.0f;
};

}  // namespace game
