// PhysicsWorld on Bullet: placing colliders as static objects, compound children or body triggers.

#include "engine/physics/bullet/WorldImpl.h"

namespace engine {

// A box's margin rounds its edges inside it; it is kept smaller than thin planks.
std::unique_ptr<btCollisionShape> detail::MakeShape(const WorldShape& s) {
  switch (s.type) {
    case ColliderType::Box: {
      auto box = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
      const float thinnest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
      // With a thinnest half extent of 0.05 the margin is 0.4 * 0.05 = 0.02; from 0.1 upwards it
      // stays at 0.04.
      box->setMargin(std::min(0.04f, 0.4f * thinnest));
      return box;
    }
    case ColliderType::Sphere: return std::make_unique<btSphereShape>(s.radius);
    case ColliderType::Capsule:
      if (s.halfHeight <= 1e-6f) return std::make_unique<btSphereShape>(s.radius);
      // Bullet takes the distance between the centres of the two caps, without the radii, hence
      // twice the half height.
      return std::make_unique<btCapsuleShape>(s.radius, 2.0f * s.halfHeight);
  }
  return nullptr;
}

// Nearest body at or above the collider. A Rigidbody that is not registered with this world is
// passed over and the search goes on upwards; null means the collider belongs to no body.
BodyProxy* PhysicsWorld::Impl::FindBody(const Collider& c) const {
  for (const Transform* t = &c.transform(); t != nullptr; t = t->parent()) {
    for (const auto& component : t->gameObject().components()) {
      auto* rb = detail::ComponentAs<Rigidbody>(component.get());
      if (rb != nullptr && WorldOf(*rb) == &self) return ProxyOf(*rb);
    }
  }
  return nullptr;
}

// Expects p to be out of the world (new, or after Unplace), because its old shape is replaced here
// and nothing may still point at it.
void PhysicsWorld::Impl::Place(ColliderProxy& p) {
  Collider& c = *p.owner;
  p.mode = Mode::Pending;
  p.body = nullptr;
  p.childIndex = -1;
  // Recorded before the shape is checked, so a refused collider counts as unchanged and is not
  // tried again until one of these differs.
  p.local = c.localShape();
  p.isTrigger = c.isTrigger;
  p.layer = p.gameObject->layer();
  p.version = p.transform->version();
  WorldShape shape;
  std::string problem;
  const bool ok = c.GetWorldShape(shape, &problem);
  Report(c, p.problem, ok ? std::string() : problem);
  p.invalid = !ok;
  if (!ok) {
    Mirror(p);
    return;
  }
  p.world = shape;
  p.shape = detail::MakeShape(shape);
  BodyProxy* body = FindBody(c);
  if (body == nullptr) {
    MakeStatic(p);
  } else if (p.isTrigger) {
    MakeBodyTrigger(p, *body);
  } else {
    p.body = body;
    // RebuildShape reads the offset, world shape, layer and shape of each solid, so all of them
    // are set before it runs; it also assigns childIndex.
    p.offset = TargetPivot(*body).inverse() * PoseOf(p.world);
    p.mode = Mode::Child;
    body->solids.push_back(&p);
    RebuildShape(*body);
  }
  Mirror(p);
}

void PhysicsWorld::Impl::MakeStatic(ColliderProxy& p) {
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(p.shape.get());
  object->setWorldTransform(PoseOf(p.world));
  // Bodies store their pointer as a Record too, so a void* read back as Record* is valid for
  // either kind.
  object->setUserPointer(static_cast<Record*>(&p));
  object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                            (p.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  object->setFriction(kFriction);
  object->setRestitution(0.0f);
  AddObject(*object);
  // Bullet skips a pair when neither object is active, so a static collider costs nothing against
  // a sleeping body.
  object->setActivationState(ISLAND_SLEEPING);
  p.object = std::move(object);
  p.mode = Mode::Static;
  StaticAdded(*p.object);
  WakeAround(*p.object);
}

// The trigger is an object of its own, outside the body's compound, so it adds nothing to mass or
// centre of mass. Moved and UpdateTriggers carry it along by its offset from the pivot.
void PhysicsWorld::Impl::MakeBodyTrigger(ColliderProxy& p, BodyProxy& body) {
  p.body = &body;
  const btTransform pivot = TargetPivot(body);
  p.offset = pivot.inverse() * PoseOf(p.world);
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(p.shape.get());
  object->setWorldTransform(pivot * p.offset);
  object->setUserPointer(static_cast<Record*>(&p));
  object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                            btCollisionObject::CF_NO_CONTACT_RESPONSE);
  AddObject(*object);
  object->forceActivationState(DISABLE_DEACTIVATION);
  p.object = std::move(object);
  p.mode = Mode::Trigger;
  body.triggers.push_back(&p);
}

// Takes p out of the world and leaves it pending. Bullet holds raw pointers, so an object leaves
// the world before it is destroyed. The proxy keeps its shape until the next Place.
void PhysicsWorld::Impl::Unplace(ColliderProxy& p) {
  switch (p.mode) {
    case Mode::Static:
      WakeAround(*p.object);
      StaticRemoved(*p.object);
      world.removeCollisionObject(p.object.get());
      p.object.reset();
      break;
    case Mode::Trigger:
      std::erase(p.body->triggers, &p);
      world.removeCollisionObject(p.object.get());
      p.object.reset();
      break;
    case Mode::Child: {
      BodyProxy& body = *p.body;
      std::erase(body.solids, &p);
      RebuildShape(body);  // before p's shape can go: the old compound points at it
      break;
    }
    case Mode::Pending: break;
  }
  p.mode = Mode::Pending;
  p.body = nullptr;
  p.childIndex = -1;
  // A pending collider that is not invalid is placed at its next sync; a caller that wants it left
  // alone sets the flag again afterwards.
  p.invalid = false;
  Mirror(p);
}

// Brings the watch entry in line with the proxy; it must follow a change to any field copied here.
// The last value is true for a collider that waits to be placed, not for a refused one.
void PhysicsWorld::Impl::Mirror(const ColliderProxy& p) {
  watches[p.index] = {p.owner, p.gameObject, p.transform, p.version,
                      p.local, p.layer,      p.isTrigger, p.mode == Mode::Pending && !p.invalid};
}

void PhysicsWorld::Impl::SyncCollider(ColliderProxy& p) {
  UpdateProxy(p);
  Mirror(p);
}

// Does the least that the change allows: nothing, a new pose in place, or Unplace and Place when
// the trigger flag, layer, local shape, body or size differs. It returns from many points, so
// SyncCollider does the mirroring.
void PhysicsWorld::Impl::UpdateProxy(ColliderProxy& p) {
  Collider& c = *p.owner;
  Transform& t = *p.transform;
  const bool moved = t.version() != p.version;
  const bool changed = c.isTrigger != p.isTrigger || p.gameObject->layer() != p.layer ||
                       !(c.localShape() == p.local);
  if (p.mode == Mode::Pending) {
    if (!p.invalid || moved || changed) {
      Place(p);
    } else {
      // 0.0 and -0.0, for instance, are equal to == but differ in bits.
      p.local = c.localShape();  // the same shape to ==; the check compares bits
    }
    return;
  }
  if (!moved && !changed) {
    p.local = c.localShape();
    return;
  }
  if (changed || FindBody(c) != p.body) {
    Unplace(p);
    Place(p);
    return;
  }
  p.version = t.version();
  WorldShape shape;
  std::string problem;
  if (!c.GetWorldShape(shape, &problem)) {
    // Unplace clears the invalid flag, so it is set after. The version is already the new one,
    // which keeps the collider out until something changes again.
    Unplace(p);
    p.invalid = true;
    Report(c, p.problem, problem);
    return;
  }
  if (!SameSize(shape, p.world)) {  // rescaled
    Unplace(p);
    Place(p);
    return;
  }
  p.world = shape;
  const btTransform pose = PoseOf(shape);
  switch (p.mode) {
    case Mode::Static:
      if (!Near(pose, p.object->getWorldTransform())) {
        // Called at the old pose and again at the new one; StaticRemoved likewise has to see the
        // object before it moves, and StaticAdded after.
        WakeAround(*p.object);
        StaticRemoved(*p.object);
        p.object->setWorldTransform(pose);
        world.updateSingleAabb(p.object.get());
        StaticAdded(*p.object);
        WakeAround(*p.object);
      }
      break;
    case Mode::Trigger:
      // The offset is renewed along with the pose, or the body's next move would put the trigger
      // back at its old place.
      p.offset = TargetPivot(*p.body).inverse() * pose;
      p.object->setWorldTransform(pose);
      world.updateSingleAabb(p.object.get());
      break;
    case Mode::Child: {
      BodyProxy& body = *p.body;
      const btTransform offset = TargetPivot(body).inverse() * pose;
      if (!Near(offset, p.offset)) {
        p.offset = offset;
        if (!body.compound) {  // the body's own shape: its centre of mass moves
          RebuildShape(body);
          break;
        }
        // Children are placed relative to the centre of mass: with that at (0, 1, 0) from the
        // pivot, an offset of (0, 3, 0) becomes (0, 2, 0). The index holds because each change to
        // the solids rebuilds the compound.
        body.compound->updateChildTransform(p.childIndex, Shift(body).inverse() * offset, true);
        if (body.body->isInWorld()) world.updateSingleAabb(body.body.get());
      }
      break;
    }
    case Mode::Pending: break;
  }
}

void PhysicsWorld::AddCollider(Collider& collider) {
  if (collider.proxy_ != nullptr) return;
  Impl& m = *impl_;
  ++m.epoch;
  auto proxy = std::make_unique<detail::ColliderProxy>();
  proxy->owner = &collider;
  proxy->gameObject = &collider.gameObject();
  proxy->transform = &collider.transform();
  proxy->serial = m.nextSerial++;
  proxy->index = m.colliders.size();
  detail::ColliderProxy& p = *proxy;
  m.colliders.push_back(std::move(proxy));
  // Watches run parallel to colliders, and Place writes the entry at p.index, so it has to exist
  // first.
  m.watches.emplace_back();
  m.fresh.push_back(&p);
  SetProxy(collider, this, &p);
  m.Place(p);
}

void PhysicsWorld::RemoveCollider(Collider& collider, bool notify) {
  detail::ColliderProxy* p = collider.proxy_;
  if (p == nullptr) return;
  Impl& m = *impl_;
  ++m.epoch;
  // Needs p's index and body, so it comes before the swap below.
  m.Unplace(*p);
  std::erase(m.fresh, p);
  SetProxy(collider, nullptr, nullptr);
  const uint64_t serial = p->serial;
  const std::size_t index = p->index;
  // The last entry fills the gap: removing index 1 of 4 moves entry 3 to 1 and corrects its index.
  // Both arrays are swapped alike to stay parallel.
  std::swap(m.colliders[index], m.colliders.back());
  std::swap(m.watches[index], m.watches.back());
  m.colliders[index]->index = index;
  m.colliders.pop_back();  // deletes p
  m.watches.pop_back();
  if (notify && !m.closing) {
    m.ExitPairsOf(serial);
  } else {
    // Pairs name colliders by serial, which unlike the index does not change, so they can be
    // dropped after p is deleted.
    std::erase_if(m.pairs,
                  [&](const TriggerPair& pair) { return pair.lo == serial || pair.hi == serial; });
  }
}

// Null for a collider that is static, pending or not in a world.
Rigidbody* PhysicsWorld::AttachedBody(const Collider& collider) const {
  const detail::ColliderProxy* p = collider.proxy_;
  return p != nullptr && p->body != nullptr ? p->body->owner : nullptr;
}

}  // namespace engine
