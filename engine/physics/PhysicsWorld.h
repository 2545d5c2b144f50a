#pragma once
// PhysicsWorld: a scene's physics, created by the first collider or body that wakes in it
// (scene.GetOrAddSystem<PhysicsWorld>()); game code normally uses Physics.h instead.
//
// Each fixed step of the frame loop (after FixedUpdate and the fixed-step routines) it
//  1. reads what game code changed: collider and body fields, layers, and every Transform whose
//     version moved (static colliders follow, bodies are teleported, colliders re-parented to
//     or away from a body change body), then applies pending MovePosition / MoveRotation;
//  2. runs one Bullet step of exactly the fixed delta time (no sub-steps), so the same inputs
//     always give the same poses;
//  3. writes the poses of bodies that moved back to their Transforms;
//  4. calls OnTriggerExit, then OnTriggerEnter, for the trigger overlaps that ended / started,
//     in a fixed order. Overlaps are those found by the step's collision pass, i.e. at the
//     poses the step started from (a body moving into a trigger is reported the step after it
//     got there; a teleport into it, in the same step).
// A collider that leaves the world while overlapping (disabled, deactivated, destroyed) gets
// its OnTriggerExit calls at once, while it is still alive. Trigger callbacks go to every
// behaviour of an object that is active and not being destroyed, enabled or not (a behaviour
// checks its own `enabled()` when that matters). They are not called while the scene closes.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/SceneSystem.h"
#include "engine/physics/Physics.h"

namespace engine {

class Collider;
class Rigidbody;
class Scene;
namespace detail {
struct BodyProxy;
struct ColliderProxy;
}  // namespace detail

class PhysicsWorld : public SceneSystem {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void FixedStep(float fixedDeltaTime) override;
  void SceneClosing() override;

  // Step 1 above on its own (the step does it anyway).
  void SyncTransforms();

  // The queries of Physics.h on this world; `hitTriggers` is already resolved.
  bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
               bool hitTriggers, RaycastHit* hit);
  int RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                 bool hitTriggers, std::span<RaycastHit> results);
  bool CheckCapsule(const Vector3& start, const Vector3& end, float radius, int layerMask,
                    bool hitTriggers);
  int OverlapCapsule(const Vector3& start, const Vector3& end, float radius, int layerMask,
                     bool hitTriggers, std::span<Ref<Collider>> results);
  void OverlapCapsule(const Vector3& start, const Vector3& end, float radius, int layerMask,
                      bool hitTriggers, std::vector<Ref<Collider>>& results);

  void CollectDebugLines(std::vector<DebugLine>& out);

  // A query got non-finite or negative input and finds nothing. Logged once per kind of query
  // and world, so that a NaN reaching a per-step probe does not flood the log.
  void ReportBadQuery(const char* query);

  int colliderCount() const;  // colliders registered, placed or not
  int bodyCount() const;
  uint64_t stepCount() const;

 private:
  friend class Collider;
  friend class Rigidbody;
  void AddCollider(Collider& collider);
  // `notify`: report the collider's trigger exits (not from a destructor).
  void RemoveCollider(Collider& collider, bool notify = true);
  Rigidbody* AttachedBody(const Collider& collider) const;
  void AddBody(Rigidbody& body);
  // `replaceColliders`: its colliders become static or join a body further up (not from a
  // destructor).
  void RemoveBody(Rigidbody& body, bool replaceColliders = true);
  Vector3 BodyVelocity(const Rigidbody& body, bool angular) const;
  void SetBodyVelocity(Rigidbody& body, const Vector3& value, bool angular);
  Vector3 BodyPosition(const Rigidbody& body) const;
  Quaternion BodyRotation(const Rigidbody& body) const;
  void TeleportBody(Rigidbody& body, const Vector3* position, const Quaternion* rotation);
  void MoveBody(Rigidbody& body, const Vector3* position, const Quaternion* rotation);
  void AddBodyForce(Rigidbody& body, const Vector3& force, int mode);
  bool BodySleeping(const Rigidbody& body) const;
  void WakeBody(Rigidbody& body);

  static detail::ColliderProxy* ProxyOf(const Collider& collider);
  static detail::BodyProxy* ProxyOf(const Rigidbody& body);
  static const PhysicsWorld* WorldOf(const Rigidbody& body);
  static void SetProxy(Collider& collider, PhysicsWorld* world, detail::ColliderProxy* proxy);
  static void SetProxy(Rigidbody& body, PhysicsWorld* world, detail::BodyProxy* proxy);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
