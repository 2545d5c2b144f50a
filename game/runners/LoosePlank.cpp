/*
 * Waits for a dropped plank to lie still, then removes its rigid body, moves it to the resting
 * layer and switches itself off, so this happens once per plank.
 */
#include "game/runners/LoosePlank.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void LoosePlank::Reflect(engine::Fields<LoosePlank>& f) {
  f("maxRestSpeed", &LoosePlank::maxRestSpeed);
  f("maxRestAngularSpeed", &LoosePlank::maxRestAngularSpeed);
  f("restDuration", &LoosePlank::restDuration);
  f("restLayerName", &LoosePlank::restLayerName);
}

void LoosePlank::Awake() { body_ = gameObject().GetComponent<engine::Rigidbody>(); }

void LoosePlank::FixedUpdate() {
  if (!body_) return;
  const bool still = glm::length(body_->velocity()) < maxRestSpeed &&
                     glm::length(body_->angularVelocity()) < maxRestAngularSpeed;
  // Stillness must be unbroken: one step at or above either limit restarts the count. With 0.02 s
  // steps, a restDuration of 0.5 takes about 25 still steps in a row.
  still_ = still ? still_ + engine::Time::fixedDeltaTime() : 0.0f;
  if (still_ < restDuration) return;
  // The collider stays: without a body it is a fixed one where the plank lies.
  engine::Destroy(*body_);
  body_.Reset();
  // A negative index means no such layer, and the plank keeps its current one.
  if (const int layer = engine::LayerMask::NameToLayer(restLayerName); layer >= 0) {
    gameObject().SetLayer(layer);
  }
  SetEnabled(false);
}

}  // namespace game
