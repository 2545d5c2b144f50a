// PhysicsWorld on Bullet: the fixed step, the sync of what game code changed, and the write-back.

#include "engine/physics/bullet/WorldImpl.h"

namespace engine {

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

void PhysicsWorld::Impl::Sync() {
  ++epoch;
  fresh.clear();
  SyncSettings();
  for (std::size_t i = 0; i < bodies.size(); ++i) SyncBody(*bodies[i]);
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
        w.owner->isTrigger == w.isTrigger && w.owner->localShape() == w.local) {
      continue;
    }
    SyncCollider(*colliders[i]);
  }
}

void PhysicsWorld::Impl::WriteBack() {
  for (auto& bp : bodies) {
    BodyProxy& b = *bp;
    if (!b.body->isInWorld()) continue;
    bool write;
    if (b.kinematic) {
      write = b.movedKinematic;
      b.movedKinematic = false;
    } else {
      write = b.body->isActive();
    }
    if (!write) continue;
    WritePivotToTransform(b, PivotPose(b));
    Moved(b);
  }
}

void PhysicsWorld::FixedStep(float fixedDeltaTime) {
  SB_PROFILE_SCOPE("PhysicsWorld::FixedStep");
  if (!(fixedDeltaTime > 0.0f)) return;
  Impl& m = *impl_;
  m.lastStep = fixedDeltaTime;
  m.Sync();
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
