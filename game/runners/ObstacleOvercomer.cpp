#include "game/runners/ObstacleOvercomer.h"

#include <glm/geometric.hpp>

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/math/Geometry.h"
#include "engine/physics/CapsuleCollider.h"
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
// The climb's course is looked at in this many steps, with a body axis this thick; the body
// keeps this much room above the top and around itself where the climb ends. A body without
// a capsule counts as one of the runner's size.
constexpr int kCourseSamples = 10;
constexpr float kAxisRadius = 0.1f;
constexpr float kClearance = 0.05f;
constexpr float kDefaultBodyRadius = 0.35f;
constexpr float kDefaultBodyHeight = 1.5f;
}  // namespace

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

// The body moves along the climb's course as Climb moves it (a kinematic body goes through
// whatever lies in its way), so the course is looked at before the grip: above the top's
// height, where only something standing on or over the ledge can be, the body's axis must not
// meet solid ground anywhere along it, and the whole body must fit where it ends. Below that
// height the runner is beside the face it climbs, whose edge the course may graze.
bool ObstacleOvercomer::ClimbIsClear(const engine::Vector3& from, const engine::Vector3& to) const {
  float radius = kDefaultBodyRadius;
  float height = kDefaultBodyHeight;
  float base = 0.0f;  // the body's lowest point above its position
  if (const auto* capsule = body->gameObject().GetComponent<engine::CapsuleCollider>()) {
    radius = capsule->radius;
    height = capsule->height;
    base = capsule->center.y - capsule->height * 0.5f;
  }
  const engine::Vector3 up(0.0f, 1.0f, 0.0f);
  const engine::Vector3 delta = to - from;
  const auto blocked = [&](const engine::Vector3& at, float r) {
    const float bottom = std::max(at.y + base, to.y) + kClearance + r;
    const float top = at.y + base + height - r;
    if (top <= bottom) return false;
    const engine::Vector3 foot(at.x, 0.0f, at.z);
    return engine::Physics::CheckCapsule(foot + up * bottom, foot + up * top, r, mask,
                                         engine::QueryTriggerInteraction::Ignore);
  };
  for (int k = 1; k <= kCourseSamples; ++k) {
    const float t = static_cast<float>(k) / static_cast<float>(kCourseSamples);
    const engine::Vector3 at =
        from +
        engine::Vector3(delta.x * t, delta.y * movementOvercomeCurve.Evaluate(t), delta.z * t);
    if (blocked(at, kAxisRadius)) return false;
  }
  return !blocked(to, std::max(kAxisRadius, radius - kClearance));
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
    bool inside = false;
    for (int i = 0; i < n && ground == nullptr && !inside; ++i) {
      if (results[i].isTrigger) continue;
      // A ray that starts inside a solid meets it at once: the probe lies inside a wall taller
      // than a climb takes, and nothing under it is a top to climb to.
      inside = results[i].distance <= 0.0f;
      if (!inside) ground = &results[i];
    }
    if (ground != nullptr) break;
  }
  if (ground == nullptr) return;

  const engine::Vector3 h = ground->point;
  const float dy = h.y - r.y;
  if (dy <= distanceYMinToOverCome || dy >= distanceYMaxToOverCome) return;
  if (!ClimbIsClear(r, h)) return;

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
