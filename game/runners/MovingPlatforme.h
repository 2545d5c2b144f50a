#pragma once
// MovingPlatforme: a platform that goes back and forth by `moveDelta` (eased by `moveCurve`,
// one way in `moveDuration` seconds) and/or turns about the vertical axis. Moves its rigid
// body through physics when it has one (so runners on it are carried), else its transform.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Types.h"
#include "engine/physics/Rigidbody.h"

namespace game {

class MovingPlatforme : public engine::Behaviour {
 public:
  engine::Vector3 moveDelta{0.0f};
  engine::AnimationCurve moveCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  float moveDuration = 0.0f;   // seconds one way; 0 or less: no translation
  float rotationSpeed = 0.0f;  // degrees per second; 0: no turning
  bool autoFindBody = true;
  bool local = false;  // positions and rotations in the parent's space
  float delay = 0.0f;  // phase advance, seconds

  engine::Ref<engine::Rigidbody> bodyToMove;
  bool Started() const { return started; }

  void Activate();

  void Start() override { Activate(); }
  void FixedUpdate() override;

  static void Reflect(engine::Fields<MovingPlatforme>& f);

 private:
  bool started = false;
  engine::Vector3 p1{0.0f};
  engine::Vector3 P2{0.0f};
  float startTime = 0.0f;
};

}  // namespace game
