/*
 * Holds the project-wide physics settings and passes queries on to the active scene's
 * PhysicsWorld. A query first finds that world, then refuses non-finite input through
 * ReportBadQuery, resolves the trigger option against the global setting, and only then calls the
 * world. Without a world it returns its empty result and reports nothing. The settings live in a
 * single object behind Settings(), so they are shared by all scenes and outlast them.
 */
#include "engine/physics/Physics.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/bullet/BulletMemory.h"

namespace engine {

namespace detail {
// Created on the first call, so code that runs during static initialisation can use it too.
PhysicsSettings& Settings() {
  static PhysicsSettings settings;
  return settings;
}
}  // namespace detail

namespace {

// Rays longer than this are cut: a course is a few hundred units long, and Bullet's ray test
// needs a finite end point.
constexpr float kMaxQueryDistance = 100000.0f;

bool Finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

PhysicsWorld* ActiveWorld() {
  Scene* scene = Scene::Active();
  // Uses GetSystem rather than GetOrAddSystem, so asking a question does not create a world in a
  // scene that has no physics.
  return scene != nullptr ? scene->GetSystem<PhysicsWorld>() : nullptr;
}

bool HitTriggers(QueryTriggerInteraction triggers) {
  switch (triggers) {
    case QueryTriggerInteraction::Ignore: return false;
    case QueryTriggerInteraction::Collide: return true;
    // Leaves the switch to read the global flag at the time of the query, so changing the flag
    // affects the next query at once.
    case QueryTriggerInteraction::UseGlobal: break;
  }
  return detail::Settings().queriesHitTriggers;
}

bool ValidLayer(int layer) { return layer >= 0 && layer < 32; }

}  // namespace

Rigidbody* RaycastHit::rigidbody() const {
  Collider* c = collider.Get();
  // Asks for the body now, not at the time of the hit: if the collider has since been disabled or
  // moved to another body, the answer differs from what the ray met.
  return c != nullptr ? c->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
  // A hit on a child collider of a compound body gives the Transform of the body's object, not
  // that of the child.
  if (Rigidbody* body = rigidbody()) return &body->transform();
  Collider* c = collider.Get();
  return c != nullptr ? &c->transform() : nullptr;
}

Vector3 Physics::gravity() { return detail::Settings().gravity; }

void Physics::SetGravity(const Vector3& value) {
  if (!Finite(value)) {
    Log::Error("Physics.gravity: non-finite value refused");
    return;
  }
  detail::Settings().gravity = value;
}

bool Physics::queriesHitTriggers() { return detail::Settings().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool value) { detail::Settings().queriesHitTriggers = value; }
bool Physics::autoSyncTransforms() { return detail::Settings().autoSyncTransforms; }
void Physics::SetAutoSyncTransforms(bool value) { detail::Settings().autoSyncTransforms = value; }

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (!ValidLayer(layer1) || !ValidLayer(layer2)) {
    Log::Error("Physics.IgnoreLayerCollision: layers must be 0..31, got " + std::to_string(layer1) +
               " and " + std::to_string(layer2));
    return;
  }
  auto& s = detail::Settings();
  const uint32_t bit1 = 1u << layer1, bit2 = 1u << layer2;
  auto& row1 = s.collides[layer1];
  auto& row2 = s.collides[layer2];
  const uint32_t old1 = row1, old2 = row2;
  // Both rows change together to keep the matrix symmetric: ignoring layers 8 and 9 clears bit 9
  // in row 8 and bit 8 in row 9. When both layers are the same, row1 and row2 are one row and the
  // second line repeats the first without effect.
  row1 = ignore ? (row1 & ~bit2) : (row1 | bit2);
  row2 = ignore ? (row2 & ~bit1) : (row2 | bit1);
  // A call that changes no bit leaves the version alone, so repeated calls do not look like a new
  // matrix.
  if (row1 != old1 || row2 != old2) ++s.matrixVersion;
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  // An invalid layer gives the same answer as a pair that collides, and logs nothing.
  if (!ValidLayer(layer1) || !ValidLayer(layer2)) return false;
  return (detail::Settings().collides[layer1] & (1u << layer2)) == 0;
}

void Physics::ResetSettings() {
  auto& s = detail::Settings();
  // The version has to outlive the reset. A fresh PhysicsSettings starts at 0, a number that may
  // already have stood for a different matrix; carrying 5 on to 6 instead marks the reset as a
  // change.
  const uint64_t version = s.matrixVersion;
  s = detail::PhysicsSettings();
  s.matrixVersion = version + 1;
  LayerMask::ResetLayerNames();
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  PhysicsWorld* world = ActiveWorld();
  if (world == nullptr) return false;
  // Only NaN is refused for maxDistance, since infinity is the default and is cut to
  // kMaxQueryDistance below.
  if (!(Finite(origin) && Finite(direction) && !std::isnan(maxDistance))) {
    world->ReportBadQuery("Raycast");
    return false;
  }
  // A zero or negative distance is a plain miss, not a reported error. As with the other early
  // returns, `hit` keeps its old contents, so callers must look at the result first.
  if (!(maxDistance > 0.0f)) return false;
  return world->Raycast(origin, direction, std::min(maxDistance, kMaxQueryDistance), layerMask,
                        HitTriggers(triggers), &hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
  // The hit is thrown away; this overload serves callers that only need to know whether something
  // is in the way.
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

int Physics::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance,
                             int layerMask, QueryTriggerInteraction triggers) {
  PhysicsWorld* world = ActiveWorld();
  if (world == nullptr) return 0;
  if (!(Finite(ray.origin) && Finite(ray.direction) && !std::isnan(maxDistance))) {
    world->ReportBadQuery("RaycastNonAlloc");
    return 0;
  }
  // Checked after validation, so bad input is reported even when `results` has no room.
  if (results.empty() || !(maxDistance > 0.0f)) return 0;
  return world->RaycastAll(ray.origin, ray.direction, std::min(maxDistance, kMaxQueryDistance),
                           layerMask, HitTriggers(triggers), results);
}

namespace {
// Shared by both Check functions: a sphere is passed as a capsule whose two ends coincide. `query`
// only names the caller in the report. Radius 0 is accepted, a negative or non-finite one is
// refused.
bool Check(const char* query, const Vector3& start, const Vector3& end, float radius, int layerMask,
           QueryTriggerInteraction triggers) {
  PhysicsWorld* world = ActiveWorld();
  if (world == nullptr) return false;
  if (!(Finite(start) && Finite(end) && std::isfinite(radius) && radius >= 0.0f)) {
    world->ReportBadQuery(query);
    return false;
  }
  return world->CheckCapsule(start, end, radius, layerMask, HitTriggers(triggers));
}
}  // namespace

bool Physics::CheckSphere(const Vector3& position, float radius, int layerMask,
                          QueryTriggerInteraction triggers) {
  return Check("CheckSphere", position, position, radius, layerMask, triggers);
}

bool Physics::CheckCapsule(const Vector3& start, const Vector3& end, float radius, int layerMask,
                           QueryTriggerInteraction triggers) {
  return Check("CheckCapsule", start, end, radius, layerMask, triggers);
}

std::vector<Ref<Collider>> Physics::OverlapSphere(const Vector3& position, float radius,
                                                  int layerMask, QueryTriggerInteraction triggers) {
  std::vector<Ref<Collider>> results;
  PhysicsWorld* world = ActiveWorld();
  if (world == nullptr) return results;
  if (!(Finite(position) && std::isfinite(radius) && radius >= 0.0f)) {
    world->ReportBadQuery("OverlapSphere");
    return results;
  }
  // Same trick as in CheckSphere: equal end points reduce the capsule to a sphere.
  world->OverlapCapsule(position, position, radius, layerMask, HitTriggers(triggers), results);
  return results;
}

int Physics::OverlapSphereNonAlloc(const Vector3& position, float radius,
                                   std::span<Ref<Collider>> results, int layerMask,
                                   QueryTriggerInteraction triggers) {
  PhysicsWorld* world = ActiveWorld();
  if (world == nullptr) return 0;
  if (!(Finite(position) && std::isfinite(radius) && radius >= 0.0f)) {
    world->ReportBadQuery("OverlapSphereNonAlloc");
    return 0;
  }
  if (results.empty()) return 0;
  // The span overload writes into the caller's storage, so no result vector is built here as in
  // OverlapSphere.
  return world->OverlapCapsule(position, position, radius, layerMask, HitTriggers(triggers),
                               results);
}

// Unlike the functions around it, this does not look up the active world; the request goes
// straight to the Bullet memory layer.
void Physics::ReserveMemory() { bullet::ReserveForGrowth(); }

void Physics::SyncTransforms() {
  if (PhysicsWorld* world = ActiveWorld()) world->SyncTransforms();
}

void Physics::CollectDebugLines(std::vector<DebugLine>& out) {
  if (PhysicsWorld* world = ActiveWorld()) world->CollectDebugLines(out);
}

}  // namespace engine
