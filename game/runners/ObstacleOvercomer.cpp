#include "game/runners/ObstacleOvercomer.h"

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/math/Geometry.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "game/runners/BridgeCreator.h"
#include "game/runners/Character.h"
#include "game/runners/SwerveRotate.h"

namespace game {

void ObstacleOvercomer::Reflect(engine::Fields<ObstacleOvercomer>& f) {
  f.Inherit<CoreBehaviour>();
  f("bridgeCreator", &ObstacleOvercomer::bridgeCreator);
  f("swerve", &ObstacleOvercomer::swerve);
  f("body", &ObstacleOvercomer::body);
  f("checkWalkableAreas", &ObstacleOvercomer::checkWalkableAreas);
  f("distanceYMaxToOverCome", &ObstacleOvercomer::distanceYMaxToOverCome);
  f("distanceYMinToOverCome", &ObstacleOvercomer::distanceYMinToOverCome);
  f("groundLayers", &ObstacleOvercomer::groundLayers);
  f("anim", &ObstacleOvercomer::anim);
  f("movementOvercomeCurve", &ObstacleOvercomer::movementOvercomeCurve);
}

namespace {
constexpr float kProbeDepth = 10.0f;  // how far below a probe a top is looked for
}

void ObstacleOvercomer::Awake() { mask = engine::LayerMask::GetMask(groundLayers); }

void ObstacleOvercomer::FixedUpdate() {
  if (!body) return;
  const float now = engine::Time::time();
  if (overcoming) {
    Climb(now);
  } else {
    TryGrip(now);
  }
}

void ObstacleOvercomer::Climb(float now) {
  const float t = (now - startTime) / climbDuration;
  const engine::Vector3 delta = climbTo - climbFrom;
  body->MovePosition(climbFrom + engine::Vector3(delta.x * t,
                                                 delta.y * movementOvercomeCurve.Evaluate(t),
                                                 delta.z * t));
  if (t < 1.0f) return;
  overcoming = false;
  // A runner knocked out on the ledge stays down: the end of the climb must not start it again.
  if (auto* c = GetComponentInParent<Character>(); c != nullptr && c->Dead()) return;
  if (bridgeCreator) bridgeCreator->IsActive = true;
  if (swerve) swerve->StartMoving(true);
}

void ObstacleOvercomer::TryGrip(float now) {
  if (!bridgeCreator || !bridgeCreator->IsActive || !bridgeCreator->inJump) return;
  if (body->velocity().y > 0.0f) return;  // still rising

  const engine::Vector3 r = body->position();
  const engine::RaycastHit* ground = nullptr;
  for (const auto& probe : checkWalkableAreas) {
    if (!probe) continue;
    const engine::Ray ray(probe->position(), engine::Vector3(0.0f, -1.0f, 0.0f));
    const int n = engine::Physics::RaycastNonAlloc(ray, results, kProbeDepth, mask);
    for (int i = 0; i < n && ground == nullptr; ++i) {
      if (!results[i].isTrigger) ground = &results[i];
    }
    if (ground != nullptr) break;
  }
  if (ground == nullptr) return;

  const engine::Vector3 h = ground->point;
  const float dy = h.y - r.y;
  if (dy <= distanceYMinToOverCome || dy >= distanceYMaxToOverCome) return;

  const CoreDef* def = GetCoreDef();
  if (def == nullptr) return;
  const float speed = def->GetPlayerDef().obstacleOvercomeSpeed;
  if (speed <= 0.0f) {
    engine::Log::Error("obstacleOvercomeSpeed must be positive to climb", this);
    return;
  }
  body->SetVelocity(engine::Vector3(0.0f));
  bridgeCreator->IsActive = false;
  if (swerve) swerve->Stop(true);
  overcoming = true;
  startTime = now;
  climbDuration = glm::distance(h, r) / speed;
  climbFrom = r;
  climbTo = h;
  if (anim) anim->SetTrigger("Grip");
  bridgeCreator->inJump = false;
}

}  // namespace game
