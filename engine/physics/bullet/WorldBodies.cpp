// PhysicsWorld on Bullet: rigid bodies, their shapes, mass, poses and broadphase boxes.

#include "engine/physics/bullet/WorldImpl.h"

namespace engine {

// Rebuilds the compound of the body's solids, its centre of mass, layers and mass.
void PhysicsWorld::Impl::RebuildShape(BodyProxy& b) {
  const btTransform pivot = PivotPose(b);
  btVector3 com(0, 0, 0);
  float volume = 0.0f;
  uint32_t layers = 0;
  for (const ColliderProxy* p : b.solids) {
    const float v = std::max(Volume(p->world), 1e-9f);
    com += p->offset.getOrigin() * v;
    volume += v;
    layers |= 1u << p->layer;
  }
  if (volume > 0.0f) com /= volume;
  const btTransform shift(btQuaternion::getIdentity(), com);
  std::unique_ptr<btCompoundShape> compound;
  btCollisionShape* shape = &b.empty;
  // One solid sits at the centre of mass; unrotated, it can be the body's shape.
  const bool single =
      b.solids.size() == 1 && std::abs(b.solids.front()->offset.getRotation().w()) > 1.0f - 1e-7f;
  if (single) {
    shape = b.solids.front()->shape.get();
    b.solids.front()->childIndex = 0;
  } else if (!b.solids.empty()) {
    compound =
        std::make_unique<btCompoundShape>(b.solids.size() > 4, static_cast<int>(b.solids.size()));
    for (std::size_t i = 0; i < b.solids.size(); ++i) {
      ColliderProxy& p = *b.solids[i];
      compound->addChildShape(shift.inverse() * p.offset, p.shape.get());
      p.childIndex = static_cast<int>(i);
    }
    shape = compound.get();
  }
  Readd(b, [&] {
    b.body->setCollisionShape(shape);
    b.compound = std::move(compound);  // the old one is unreferenced now
    b.com = com;
    b.layerBits = layers;
    const btTransform w = pivot * shift;
    b.body->setWorldTransform(w);
    b.body->setInterpolationWorldTransform(w);
    ApplyMass(b);
  });
  UpdateTriggers(b);
}

btVector3 PhysicsWorld::Impl::Inertia(const BodyProxy& b) const {
  // Sum of the children's inertia about the centre of mass, on the pivot frame's axes
  // (products of inertia are dropped); each child weighs by its share of the volume.
  btVector3 total(0, 0, 0);
  float volume = 0.0f;
  for (const ColliderProxy* p : b.solids) volume += std::max(Volume(p->world), 1e-9f);
  for (const ColliderProxy* p : b.solids) {
    const float m = b.mass * std::max(Volume(p->world), 1e-9f) / volume;
    btVector3 local;
    p->shape->calculateLocalInertia(m, local);
    const btMatrix3x3& r = p->offset.getBasis();
    const btVector3 d = p->offset.getOrigin() - b.com;
    for (int i = 0; i < 3; ++i) {
      float value = 0.0f;
      for (int k = 0; k < 3; ++k) value += r[i][k] * r[i][k] * local[k];
      value += m * (d.length2() - d[i] * d[i]);
      total[i] += value;
    }
  }
  return total;
}

void PhysicsWorld::Impl::ApplyMass(BodyProxy& b) {
  btRigidBody& body = *b.body;
  if (b.kinematic) {
    body.setMassProps(0.0f, btVector3(0, 0, 0));
    // Mass 0 marks a body static; ours moves.
    body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                           btCollisionObject::CF_KINEMATIC_OBJECT);
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setMassProps(b.mass, Inertia(b));
    if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
  }
  body.updateInertiaTensor();
  const auto c = b.constraints;
  using RC = RigidbodyConstraints;
  body.setLinearFactor(btVector3(HasAny(c, RC::FreezePositionX) ? 0 : 1,
                                 HasAny(c, RC::FreezePositionY) ? 0 : 1,
                                 HasAny(c, RC::FreezePositionZ) ? 0 : 1));
  body.setAngularFactor(btVector3(HasAny(c, RC::FreezeRotationX) ? 0 : 1,
                                  HasAny(c, RC::FreezeRotationY) ? 0 : 1,
                                  HasAny(c, RC::FreezeRotationZ) ? 0 : 1));
  body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
  body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
  // A body that cannot turn about any axis never spins, and the gyroscopic term of a body
  // that does not spin is zero: the solver's Newton step for it is left out.
  int flags = body.getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
  if (HasAny(c, RC::FreezeRotationX) && HasAny(c, RC::FreezeRotationY) &&
      HasAny(c, RC::FreezeRotationZ)) {
    flags &= ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
  }
  body.setFlags(flags);
  if (b.gravity && !b.kinematic) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(ToBt(gravity));
  } else {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  ApplyDamping(b);
}

// Drag is "velocity loses drag * dt of itself per step"; Bullet damps by (1 - d)^dt.
void PhysicsWorld::Impl::ApplyDamping(BodyProxy& b) {
  auto convert = [&](float drag) {
    const float kept = std::max(0.0f, 1.0f - drag * lastStep);
    return kept <= 0.0f ? 1.0f : 1.0f - std::pow(kept, 1.0f / lastStep);
  };
  b.body->setDamping(convert(b.drag), convert(b.angularDrag));
  b.dampingStep = lastStep;
}

// Reads the body's fields; invalid ones are refused and the previous value kept.
bool PhysicsWorld::Impl::ReadFields(BodyProxy& b, float& mass, float& drag, float& angularDrag) {
  const Rigidbody& rb = *b.owner;
  std::string problem;
  mass = b.mass;
  drag = b.drag;
  angularDrag = b.angularDrag;
  if (std::isfinite(rb.mass) && rb.mass > 0.0f) {
    mass = rb.mass;
  } else {
    problem = fmt::format("mass {} must be positive; keeping {}", rb.mass, b.mass);
  }
  if (std::isfinite(rb.drag) && rb.drag >= 0.0f) {
    drag = rb.drag;
  } else if (problem.empty()) {
    problem = fmt::format("drag {} must not be negative; keeping {}", rb.drag, b.drag);
  }
  if (std::isfinite(rb.angularDrag) && rb.angularDrag >= 0.0f) {
    angularDrag = rb.angularDrag;
  } else if (problem.empty()) {
    problem = fmt::format("angularDrag {} must not be negative; keeping {}", rb.angularDrag,
                          b.angularDrag);
  }
  Report(rb, b.problem, problem.empty() ? problem : "Rigidbody on '" + rb.name() + "': " + problem);
  return problem.empty();
}

void PhysicsWorld::Impl::SetPivot(BodyProxy& b, const btTransform& pivot) {
  const btTransform w = Shifted(pivot, b.com);
  b.body->setWorldTransform(w);
  b.body->setInterpolationWorldTransform(w);
  b.body->activate(true);
  Moved(b);
}

// After the body's pose changed: its triggers follow at once, the broadphase boxes later.
// A body is often placed more than once between steps (teleported by game code, then written
// back after the step), and each box update that leaves the box's margin walks the trees for
// new pairs; so boxes are brought up to date once, before the step, and before a query that
// could see the body (RefreshBoxes).
void PhysicsWorld::Impl::Moved(BodyProxy& b) {
  if (!b.triggers.empty()) {
    const btTransform pivot = PivotPose(b);
    for (ColliderProxy* p : b.triggers) p->object->setWorldTransform(pivot * p->offset);
  }
  if (!b.boxStale) {
    b.boxStale = true;
    stale.push_back(&b);
  }
}

void PhysicsWorld::Impl::RefreshBox(BodyProxy& b) {
  ++epoch;
  b.boxStale = false;
  const btVector3 ahead = b.body->getLinearVelocity() * (kBoxLookAheadSteps * lastStep);
  if (b.body->isInWorld()) FitBox(*b.body, ahead);
  for (ColliderProxy* p : b.triggers) FitBox(*p->object, ahead);
}

// A moving object's broadphase box is kept a little larger than the object and stretched the
// way it moves, so that it is re-inserted into the tree (with a search for new pairs) every
// few steps instead of every step. Pairs found early cost a shape test or a manifold that
// finds nothing; queries and trigger tests look at the shapes themselves.
void PhysicsWorld::Impl::FitBox(btCollisionObject& o, const btVector3& ahead) {
  btBroadphaseProxy* proxy = o.getBroadphaseHandle();
  if (proxy == nullptr) return;
  btVector3 lo, hi;
  o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
  const btVector3 contact(gContactBreakingThreshold, gContactBreakingThreshold,
                          gContactBreakingThreshold);
  lo -= contact;
  hi += contact;
  if (proxy->m_aabbMin.x() <= lo.x() && proxy->m_aabbMin.y() <= lo.y() &&
      proxy->m_aabbMin.z() <= lo.z() && proxy->m_aabbMax.x() >= hi.x() &&
      proxy->m_aabbMax.y() >= hi.y() && proxy->m_aabbMax.z() >= hi.z()) {
    return;  // still inside its box
  }
  const btVector3 slack(kBoxSlack, kBoxSlack, kBoxSlack);
  lo -= slack;
  hi += slack;
  for (int i = 0; i < 3; ++i) {
    if (ahead[i] > 0.0f) {
      hi[i] += ahead[i];
    } else {
      lo[i] += ahead[i];
    }
  }
  broadphase.setAabb(proxy, lo, hi, &dispatcher);
}

// Every stale box, or with a query's mask, those of the bodies the query could find.
void PhysicsWorld::Impl::RefreshBoxes() {
  for (BodyProxy* b : stale) RefreshBox(*b);
  stale.clear();
}

void PhysicsWorld::Impl::RefreshBoxes(uint32_t mask, bool hitTriggers) {
  std::erase_if(stale, [&](BodyProxy* b) {
    uint32_t layers = b->layerBits;
    if (hitTriggers) {
      for (const ColliderProxy* p : b->triggers) layers |= 1u << p->layer;
    }
    if ((layers & mask) == 0) return false;
    RefreshBox(*b);
    return true;
  });
}

void PhysicsWorld::Impl::UpdateTriggers(BodyProxy& b) {
  if (b.triggers.empty()) return;
  const btTransform pivot = PivotPose(b);
  for (ColliderProxy* p : b.triggers) {
    p->object->setWorldTransform(pivot * p->offset);
    world.updateSingleAabb(p->object.get());
  }
}

// Takes the Transform versions after we wrote them, so that only changes made by others
// show up at the next sync. A collider that game code had already moved keeps its old
// version. A change moves on the versions of the Transform changed and of those below it down
// to the first ones whose matrices are stale, so the matrices of the watched Transforms and of
// all above them are read, which makes them current. A watched Transform without children
// only needs those above it read: its own matrix stops nothing.
void PhysicsWorld::Impl::RecordVersions(BodyProxy& b, const std::vector<char>& current) {
  Transform& t = b.owner->transform();
  b.version = t.version();
  (void)t.localToWorldMatrix();
  std::size_t i = 0;
  for (auto* list : {&b.solids, &b.triggers}) {
    for (ColliderProxy* p : *list) {
      Transform& ct = *p->transform;
      if (current[i++] != 0) {
        p->version = ct.version();
        watches[p->index].version = p->version;
      }
      if (&ct == &t) continue;
      if (ct.childCount() > 0) {
        (void)ct.localToWorldMatrix();
      } else if (ct.parent() != nullptr && ct.parent() != &t) {
        (void)ct.parent()->localToWorldMatrix();
      }
    }
  }
}

std::vector<char>& PhysicsWorld::Impl::CurrentFlags(const BodyProxy& b) {
  flags.clear();
  for (auto* list : {&b.solids, &b.triggers}) {
    for (const ColliderProxy* p : *list) {
      flags.push_back(p->transform->version() == p->version ? 1 : 0);
    }
  }
  return flags;
}

void PhysicsWorld::Impl::WritePivotToTransform(BodyProxy& b, const btTransform& pivot) {
  const Vector3 pos = FromBt(pivot.getOrigin());
  const Quaternion rot = FromBt(pivot.getRotation());
  if (!Finite(pos) || !Finite(rot)) return;
  std::vector<char>& current = CurrentFlags(b);
  b.owner->transform().SetPositionAndRotation(pos, rot);
  RecordVersions(b, current);
}

void PhysicsWorld::Impl::SyncBody(BodyProxy& b) {
  Rigidbody& rb = *b.owner;
  if (!deferred.empty()) WriteDeferredAbove(rb.transform());
  float mass = rb.mass, drag = rb.drag, angularDrag = rb.angularDrag;
  // Unchanged fields were valid when they were applied; others are checked again.
  if (mass != b.mass || drag != b.drag || angularDrag != b.angularDrag || !b.problem.empty()) {
    ReadFields(b, mass, drag, angularDrag);
  }
  const bool retyped = rb.isKinematic != b.kinematic;
  const bool remass =
      retyped || mass != b.mass || rb.constraints != b.constraints || rb.useGravity != b.gravity;
  const bool redamp = drag != b.drag || angularDrag != b.angularDrag || b.dampingStep != lastStep;
  b.kinematic = rb.isKinematic;
  b.mass = mass;
  b.constraints = rb.constraints;
  b.gravity = rb.useGravity;
  b.drag = drag;
  b.angularDrag = angularDrag;
  if (retyped) {
    Readd(b, [&] { ApplyMass(b); });  // the pair filter treats kinematic bodies apart
  } else if (remass) {
    ApplyMass(b);
  } else if (redamp) {
    ApplyDamping(b);
  }

  Transform& t = rb.transform();
  if (t.version() != b.version) {
    const Vector3 pos = t.position();
    const Quaternion rot = t.rotation();
    b.version = t.version();
    if (Finite(pos) && Finite(rot)) {
      SetPivot(b, btTransform(ToBt(rot), ToBt(pos)));
    } else {
      Report(rb, b.problem,
             "Rigidbody on '" + rb.name() + "': its Transform is not finite; the body stays at " +
                 fmt::format("({}, {}, {})", PivotPose(b).getOrigin().x(),
                             PivotPose(b).getOrigin().y(), PivotPose(b).getOrigin().z()));
    }
  }
  if (b.hasMove) {
    b.hasMove = false;
    if (b.kinematic) {
      // Only the world transform moves: Bullet derives the velocity from the interpolation
      // transform (where it was) to this one when the step starts.
      b.body->setWorldTransform(Shifted(b.moveTarget, b.com));
      Moved(b);
      b.movedKinematic = true;
    } else {
      SetPivot(b, b.moveTarget);
      // Right before a step the Transform would be written twice: with the target now and
      // with the pose the step ends at. Nothing reads it in between but the bodies below it
      // (their sync reads their Transforms, which this write moves) and colliders placed in
      // this sync, so the write waits for those or for the step's own (see Impl::Sync).
      if (stepping) {
        b.deferredPivot = b.moveTarget;
        if (!b.writeDeferred) deferred.push_back(&b);
        b.writeDeferred = true;
      } else {
        WritePivotToTransform(b, b.moveTarget);
      }
    }
  }
}

// Before a body's sync: the waiting writes of the bodies above it, which would have moved it.
void PhysicsWorld::Impl::WriteDeferredAbove(const Transform& t) {
  for (const Transform* up = t.parent(); up != nullptr; up = up->parent()) {
    for (BodyProxy* d : deferred) {
      if (d->writeDeferred && &d->owner->transform() == up) {
        d->writeDeferred = false;
        WritePivotToTransform(*d, d->deferredPivot);
      }
    }
  }
}

// The Transform writes that were waiting for the step, made now.
void PhysicsWorld::Impl::WriteDeferred() {
  for (BodyProxy* b : deferred) {
    if (!b->writeDeferred) continue;
    b->writeDeferred = false;
    WritePivotToTransform(*b, b->deferredPivot);
  }
  deferred.clear();
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
  if (rb.proxy_ != nullptr) return;
  Impl& m = *impl_;
  ++m.epoch;
  auto proxy = std::make_unique<detail::BodyProxy>();
  detail::BodyProxy& b = *proxy;
  b.owner = &rb;
  b.index = m.bodies.size();
  b.kinematic = rb.isKinematic;
  b.gravity = rb.useGravity;
  b.constraints = rb.constraints;
  m.ReadFields(b, b.mass, b.drag, b.angularDrag);

  btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, &b.empty, btVector3(0, 0, 0));
  info.m_friction = kFriction;
  info.m_restitution = 0.0f;
  info.m_linearSleepingThreshold = kSleepLinear;
  info.m_angularSleepingThreshold = kSleepAngular;
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserPointer(static_cast<detail::Record*>(&b));

  Transform& t = rb.transform();
  const Vector3 pos = t.position();
  const Quaternion rot = t.rotation();
  b.version = t.version();
  if (Finite(pos) && Finite(rot)) {
    b.body->setWorldTransform(btTransform(ToBt(rot), ToBt(pos)));
  } else {
    m.Report(rb, b.problem,
             "Rigidbody on '" + rb.name() +
                 "': its Transform is not finite; the body starts at the origin");
  }
  b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
  m.ApplyMass(b);
  m.world.addRigidBody(b.body.get(), kGroup, kMask);
  if (!b.kinematic) {
    b.body->setLinearVelocity(ToBt(rb.velocity_) * b.body->getLinearFactor());
    b.body->setAngularVelocity(ToBt(rb.angularVelocity_) * b.body->getAngularFactor());
  }
  m.bodies.push_back(std::move(proxy));
  SetProxy(rb, this, &b);

  // Colliders already in the world below it now move with it.
  for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>()) {
    detail::ColliderProxy* p = c->proxy_;
    if (p != nullptr && c->world_ == this && p->body != &b && m.FindBody(*c) == &b) {
      m.Unplace(*p);
      m.Place(*p);
    }
  }
}

void PhysicsWorld::RemoveBody(Rigidbody& rb, bool replaceColliders) {
  detail::BodyProxy* bp = rb.proxy_;
  if (bp == nullptr) return;
  Impl& m = *impl_;
  ++m.epoch;
  detail::BodyProxy& b = *bp;
  rb.velocity_ = FromBt(b.body->getLinearVelocity());
  rb.angularVelocity_ = FromBt(b.body->getAngularVelocity());
  SetProxy(rb, nullptr, nullptr);
  std::erase(m.stale, &b);
  std::erase(m.deferred, &b);
  if (b.body->isInWorld()) m.world.removeRigidBody(b.body.get());

  std::vector<detail::ColliderProxy*> orphans;
  for (detail::ColliderProxy* p : b.triggers) {
    m.world.removeCollisionObject(p->object.get());
    p->object.reset();
    orphans.push_back(p);
  }
  for (detail::ColliderProxy* p : b.solids) orphans.push_back(p);
  for (detail::ColliderProxy* p : orphans) {
    p->mode = Mode::Pending;
    p->body = nullptr;
    p->childIndex = -1;
    p->invalid = false;
    m.Mirror(*p);
  }
  b.solids.clear();
  b.triggers.clear();
  b.body->setCollisionShape(&b.empty);
  b.compound.reset();

  const std::size_t index = b.index;
  std::swap(m.bodies[index], m.bodies.back());
  m.bodies[index]->index = index;
  m.bodies.pop_back();  // deletes b

  // The colliders become static (or join a body further up), unless they are going away with
  // the body's object: then they are removed right after and are left pending meanwhile.
  const GameObject& go = rb.gameObject();
  if (!replaceColliders || m.closing || !go.activeInHierarchy() || go.isDestroying()) return;
  for (detail::ColliderProxy* p : orphans) m.Place(*p);
}

Vector3 PhysicsWorld::BodyVelocity(const Rigidbody& rb, bool angular) const {
  const btRigidBody& body = *rb.proxy_->body;
  return FromBt(angular ? body.getAngularVelocity() : body.getLinearVelocity());
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& rb, const Vector3& value, bool angular) {
  btRigidBody& body = *rb.proxy_->body;
  const btVector3 v = ToBt(value);
  if (angular) {
    body.setAngularVelocity(v * body.getAngularFactor());
  } else {
    body.setLinearVelocity(v * body.getLinearFactor());
  }
  if (!v.isZero()) body.activate(true);
}

Vector3 PhysicsWorld::BodyPosition(const Rigidbody& rb) const {
  return FromBt(Impl::CurrentPivot(rb, *rb.proxy_).getOrigin());
}

Quaternion PhysicsWorld::BodyRotation(const Rigidbody& rb) const {
  return FromBt(Impl::CurrentPivot(rb, *rb.proxy_).getRotation());
}

void PhysicsWorld::TeleportBody(Rigidbody& rb, const Vector3* position,
                                const Quaternion* rotation) {
  Impl& m = *impl_;
  ++m.epoch;
  detail::BodyProxy& b = *rb.proxy_;
  btTransform pivot = Impl::CurrentPivot(rb, b);
  if (position != nullptr) pivot.setOrigin(ToBt(*position));
  if (rotation != nullptr) pivot.setRotation(ToBt(*rotation));
  m.SetPivot(b, pivot);
  m.WritePivotToTransform(b, pivot);
}

void PhysicsWorld::MoveBody(Rigidbody& rb, const Vector3* position, const Quaternion* rotation) {
  detail::BodyProxy& b = *rb.proxy_;
  if (!b.hasMove) {
    b.moveTarget = Impl::CurrentPivot(rb, b);
    b.hasMove = true;
  }
  if (position != nullptr) b.moveTarget.setOrigin(ToBt(*position));
  if (rotation != nullptr) b.moveTarget.setRotation(ToBt(*rotation));
}

void PhysicsWorld::AddBodyForce(Rigidbody& rb, const Vector3& force, int mode) {
  detail::BodyProxy& b = *rb.proxy_;
  if (b.kinematic) return;
  btRigidBody& body = *b.body;
  const btVector3 f = ToBt(force);
  switch (static_cast<ForceMode>(mode)) {
    case ForceMode::Force: body.applyCentralForce(f); break;
    case ForceMode::Acceleration: body.applyCentralForce(f * b.mass); break;
    case ForceMode::Impulse: body.applyCentralImpulse(f); break;
    case ForceMode::VelocityChange:
      body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor());
      break;
  }
  body.activate(true);
}

bool PhysicsWorld::BodySleeping(const Rigidbody& rb) const {
  return rb.proxy_->body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::WakeBody(Rigidbody& rb) { rb.proxy_->body->activate(true); }

}  // namespace engine
