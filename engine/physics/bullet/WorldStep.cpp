// PhysicsWorld on Bullet: the fixed step, the sync of what game code changed, and the write-back.

#include <cstring>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace engine {

namespace {

// Whether a collider's fields are still those its watch copied, read straight from the three
// shapes: the check before every step asks this of every collider, and the virtual
// localShape() and the copy it returns were most of that check's cost. The values are
// compared bit for bit: a field that changes only in ways == cannot see (0 to -0, one NaN to
// another) is looked at once more by UpdateProxy, which then takes the new bits.
bool Same(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof(Vector3)) == 0; }
bool Same(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }

bool SameFields(const detail::ColliderWatch& w) {
  const Collider& c = *w.owner;
  if (c.isTrigger != w.isTrigger || !Same(c.center, w.local.center)) return false;
  switch (w.local.type) {
    case ColliderType::Box: return Same(static_cast<const BoxCollider&>(c).size, w.local.size);
    case ColliderType::Sphere:
      return Same(static_cast<const SphereCollider&>(c).radius, w.local.size.x);
    case ColliderType::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(c);
      return Same(capsule.radius, w.local.size.x) && Same(capsule.height, w.local.size.y) &&
             capsule.direction == w.local.direction;
    }
  }
  return c.localShape() == w.local;
}

}  // namespace

void PhysicsWorld::Impl::SyncSettings() {
  const auto& s = detail::Settings();
  if (s.gravity != gravity) {
    gravity = s.gravity;
    world.setGravity(ToBt(gravity));
    for (auto& b : bodies) {
      if (b->gravity && !b->kinematic) {
        b->body->setGravity(ToBt(gravity));
        b->body->activate(true);
      }
    }
  }
  if (s.matrixVersion != matrixVersion) {
    matrixVersion = s.matrixVersion;
    areas.clear();  // the static colliders go back into the broadphase with new boxes
    for (auto& b : bodies) Readd(*b, [] {});
    for (auto& c : colliders) {
      if (c->object && c->object->getBroadphaseHandle() != nullptr) {
        const int state = c->object->getActivationState();
        world.removeCollisionObject(c->object.get());
        AddObject(*c->object);
        c->object->forceActivationState(state);
        WakeAround(*c->object);
      }
    }
  }
}

void PhysicsWorld::Impl::Sync(bool beforeStep) {
  ++epoch;
  fresh.clear();
  SyncSettings();
  stepping = beforeStep;
  // Each body's sync reads its proxy, its Rigidbody and its Transform, all scattered over the
  // heap, and a pile of thrown planks at rest makes a long run of such reads: each is fetched
  // a few bodies ahead of the one after it.
  const std::size_t nb = bodies.size();
  for (std::size_t i = 0; i < nb; ++i) {
    if (i + 6 < nb) __builtin_prefetch(bodies[i + 6].get());
    if (i + 4 < nb) __builtin_prefetch(bodies[i + 4]->owner);
    if (i + 2 < nb) __builtin_prefetch(&bodies[i + 2]->owner->transform());
    SyncBody(*bodies[i]);
  }
  stepping = false;
  // The check of every collider reads three objects apiece, scattered over the heap: they
  // are fetched a few colliders ahead so that their reads overlap.
  constexpr std::size_t kAhead = 8;
  const std::size_t n = colliders.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) {
      const ColliderWatch& next = watches[i + kAhead];
      __builtin_prefetch(next.owner);
      __builtin_prefetch(next.gameObject);
      __builtin_prefetch(next.transform);
    }
    const ColliderWatch& w = watches[i];
    SB_ASSERT(Mirrors(w, *colliders[i]), "a collider's watch is behind its proxy");
    if (!w.retry && w.transform->version() == w.version && w.gameObject->layer() == w.layer &&
        SameFields(w)) {
      continue;
    }
    // A collider placed against a body reads the body's Transform: the waiting writes are
    // made first, as they would have been.
    if (!deferred.empty()) WriteDeferred();
    SyncCollider(*colliders[i]);
  }
}

void PhysicsWorld::Impl::WriteBack() {
  const std::size_t nb = bodies.size();
  for (std::size_t i = 0; i < nb; ++i) {
    if (i + 6 < nb) __builtin_prefetch(bodies[i + 6].get());
    if (i + 3 < nb) __builtin_prefetch(bodies[i + 3]->body.get());
    BodyProxy& b = *bodies[i];
    if (!b.body->isInWorld()) continue;
    bool write;
    if (b.kinematic) {
      write = b.movedKinematic;
      b.movedKinematic = false;
    } else {
      write = b.body->isActive();
    }
    if (!write) continue;
    b.writeDeferred = false;
    WritePivotToTransform(b, PivotPose(b));
    Moved(b);
  }
  WriteDeferred();
}

void PhysicsWorld::FixedStep(float fixedDeltaTime) {
  SB_PROFILE_SCOPE("PhysicsWorld::FixedStep");
  if (!(fixedDeltaTime > 0.0f)) return;
  Impl& m = *impl_;
  m.lastStep = fixedDeltaTime;
  m.Sync(true);
  m.RefreshBoxes();
  m.found.clear();
  m.carried.clear();
  m.world.stepSimulation(fixedDeltaTime, 0);
  m.WriteBack();
  ++m.epoch;
  ++m.steps;
  m.DispatchTriggers();
}

void PhysicsWorld::SceneClosing() { impl_->closing = true; }

void PhysicsWorld::SyncTransforms() { impl_->Sync(); }

}  // namespace engine
