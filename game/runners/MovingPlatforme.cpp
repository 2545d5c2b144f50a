/*
 * Drives the platform from the game clock. Activate fixes both end points and the start time once,
 * and FixedUpdate then works out the position afresh from elapsed time, so steps add no drift.
 * Turning instead builds on the current rotation at each step. Before Activate has run,
 * FixedUpdate does nothing.
 */
#include "game/runners/MovingPlatforme.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"

namespace game {

void MovingPlatforme::Reflect(engine::Fields<MovingPlatforme>& f) {
  f("moveDelta", &MovingPlatforme::moveDelta);
  f("moveCurve", &MovingPlatforme::moveCurve);
  f("moveDuration", &MovingPlatforme::moveDuration);
  f("rotationSpeed", &MovingPlatforme::rotationSpeed);
  f("autoFindBody", &MovingPlatforme::autoFindBody);
  f("local", &MovingPlatforme::local);
  f("delay", &MovingPlatforme::delay);
  f("bodyToMove", &MovingPlatforme::bodyToMove);
}

void MovingPlatforme::Activate() {
  if (started) return;
  started = true;
  if (autoFindBody) bodyToMove = gameObject().GetComponentInChildren<engine::Rigidbody>();
  // Backdating the start makes delay skip ahead: with moveDuration 2, a delay of 0.5 begins at
  // curve input 0.25.
  startTime = engine::Time::time() - delay;
  const engine::Transform& t = bodyToMove ? bodyToMove->transform() : transform();
  p1 = local ? t.localPosition() : t.position();
  P2 = p1 + moveDelta;
}

void MovingPlatforme::FixedUpdate() {
  if (!started) return;
  const float now = engine::Time::time();
  if (moveDuration > 0.0f) {
    const float s = engine::Mathf::PingPong(now - startTime, moveDuration) / moveDuration;
    const engine::Vector3 p = p1 + (P2 - p1) * engine::Mathf::Clamp01(moveCurve.Evaluate(s));
    if (bodyToMove) {
      const engine::Transform* space = bodyToMove->transform().parent();
      // MovePosition takes world space, so local end points go through the parent's current
      // transform at each step.
      bodyToMove->MovePosition(local && space != nullptr ? space->TransformPoint(p) : p);
    } else if (local) {
      transform().SetLocalPosition(p);
    } else {
      transform().SetPosition(p);
    }
  }
  if (rotationSpeed != 0.0f) {
    const engine::Quaternion turn = engine::Quat::AngleAxis(
        rotationSpeed * engine::Time::deltaTime(), engine::Vector3(0.0f, 1.0f, 0.0f));
    if (bodyToMove) {
      // Multiplying on the right turns about the body's own vertical axis, even when it is tilted.
      bodyToMove->MoveRotation(bodyToMove->rotation() * turn);
    } else if (local) {
      transform().SetLocalRotation(transform().localRotation() * turn);
    } else {
      transform().SetRotation(transform().rotation() * turn);
    }
  }
}

}  // namespace game
