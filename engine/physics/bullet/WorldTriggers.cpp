// PhysicsWorld on Bullet: trigger overlaps found during a step and their enter and exit calls.

#include <utility>

#include "engine/physics/bullet/WorldImpl.h"

namespace engine {

TriggerPair PhysicsWorld::Impl::MakePair(const ColliderProxy& x, const ColliderProxy& y) const {
  const ColliderProxy& a = x.serial < y.serial ? x : y;
  const ColliderProxy& b = x.serial < y.serial ? y : x;
  auto bodyObject = [](const ColliderProxy& p) -> Ref<GameObject> {
    if (p.body == nullptr) return {};
    GameObject& go = p.body->owner->gameObject();
    return &go == &p.owner->gameObject() ? Ref<GameObject>() : Ref<GameObject>(&go);
  };
  TriggerPair pair;
  pair.lo = a.serial;
  pair.hi = b.serial;
  pair.a = a.owner;
  pair.b = b.owner;
  pair.aBody = bodyObject(a);
  pair.bBody = bodyObject(b);
  return pair;
}

// OnTriggerEnter/Exit(other) on the behaviours of one side: the collider's object, then the
// body's object when that is another one.
void PhysicsWorld::Impl::Notify(const Ref<Collider>& self, const Ref<GameObject>& body,
                                const Ref<Collider>& other, bool enter) {
  Collider* own = self.Get();
  if (own == nullptr) return;
  GameObject* targets[2] = {&own->gameObject(), body.Get()};
  for (GameObject* go : targets) {
    if (go == nullptr || !self || !other) continue;
    if (!go->activeInHierarchy() || go->isDestroying()) continue;
    go->ForEachBehaviour(
        [&](Behaviour& behaviour) {
          Collider* o = other.Get();
          if (o == nullptr) return;
          if (enter) {
            behaviour.OnTriggerEnter(*o);
          } else {
            behaviour.OnTriggerExit(*o);
          }
        },
        enter ? "OnTriggerEnter" : "OnTriggerExit");
  }
}

void PhysicsWorld::Impl::Deliver(const TriggerPair& pair, bool enter) {
  if (!pair.a || !pair.b) return;
  Notify(pair.a, pair.aBody, pair.b, enter);
  Notify(pair.b, pair.bBody, pair.a, enter);
}

// Called by the dispatcher for each broadphase pair with a trigger side, at the poses the
// step starts from. A pair Bullet would skip (both sides asleep or static) keeps the
// overlaps it had.
void PhysicsWorld::Impl::TestTriggerPair(const btCollisionObject& a, const btCollisionObject& b,
                                         bool needed) {
  if (!needed) {
    carried.emplace_back(&a, &b);
    return;
  }
  const bool aIsTrigger = IsTriggerRecord(RecordOf(&a));
  const btCollisionObject& trigger = aIsTrigger ? a : b;
  const btCollisionObject& other = aIsTrigger ? b : a;
  const auto* self = static_cast<const ColliderProxy*>(RecordOf(&trigger));
  const Record* otherRecord = RecordOf(&other);
  if (otherRecord == nullptr || !trigger.getCollisionShape()->isConvex()) return;
  ForEachOverlap(*static_cast<const btConvexShape*>(trigger.getCollisionShape()),
                 trigger.getWorldTransform(), other, false, [&](int child) {
                   const ColliderProxy* p = ColliderOf(otherRecord, child);
                   if (p != nullptr && p != self) found.push_back(MakePair(*self, *p));
                   return true;
                 });
}

// The serials of the colliders behind a broadphase object: its own, or a body's solids.
void PhysicsWorld::Impl::SerialsOf(const btCollisionObject& object,
                                   std::vector<uint64_t>& out) const {
  out.clear();
  const Record* r = RecordOf(&object);
  if (r == nullptr) return;
  if (r->kind == Record::Kind::Collider) {
    out.push_back(static_cast<const ColliderProxy*>(r)->serial);
    return;
  }
  for (const ColliderProxy* p : static_cast<const BodyProxy*>(r)->solids) out.push_back(p->serial);
}

void PhysicsWorld::Impl::KeepCarriedPairs() {
  std::vector<uint64_t>& as = serialsA;
  std::vector<uint64_t>& bs = serialsB;
  for (const auto& [a, b] : carried) {
    SerialsOf(*a, as);
    SerialsOf(*b, bs);
    for (uint64_t x : as) {
      for (uint64_t y : bs) {
        TriggerPair key;
        key.lo = std::min(x, y);
        key.hi = std::max(x, y);
        const auto it = std::lower_bound(pairs.begin(), pairs.end(), key);
        if (it != pairs.end() && *it == key) found.push_back(*it);
      }
    }
  }
}

void PhysicsWorld::Impl::DispatchTriggers() {
  KeepCarriedPairs();
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());

  exits.clear();
  enters.clear();
  std::set_difference(pairs.begin(), pairs.end(), found.begin(), found.end(),
                      std::back_inserter(exits));
  std::set_difference(found.begin(), found.end(), pairs.begin(), pairs.end(),
                      std::back_inserter(enters));
  pairs.swap(found);
  if (exits.empty() && enters.empty()) return;
  // Callbacks may disable colliders (which removes their pairs and reports their exits at
  // once) or add new ones; work on copies and re-check each enter against the live set. The
  // copies borrow kept buffers (a nested dispatch would find them taken and make its own).
  std::vector<TriggerPair> toExit = std::exchange(exitsDelivered, {});
  std::vector<TriggerPair> toEnter = std::exchange(entersDelivered, {});
  toExit.assign(exits.begin(), exits.end());
  toEnter.assign(enters.begin(), enters.end());
  for (const TriggerPair& pair : toExit) Deliver(pair, false);
  for (const TriggerPair& pair : toEnter) {
    if (std::binary_search(pairs.begin(), pairs.end(), pair)) Deliver(pair, true);
  }
  toExit.clear();
  toEnter.clear();
  exitsDelivered = std::move(toExit);
  entersDelivered = std::move(toEnter);
}

void PhysicsWorld::Impl::ExitPairsOf(uint64_t serial) {
  std::vector<TriggerPair> gone = std::exchange(goneScratch, {});
  std::erase_if(pairs, [&](const TriggerPair& pair) {
    if (pair.lo != serial && pair.hi != serial) return false;
    gone.push_back(pair);
    return true;
  });
  for (const TriggerPair& pair : gone) Deliver(pair, false);
  gone.clear();
  goneScratch = std::move(gone);
}

}  // namespace engine
