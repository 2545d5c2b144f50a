// PhysicsWorld on Bullet: ray casts and capsule overlap queries.

#include "engine/physics/bullet/WorldImpl.h"

namespace engine {

void PhysicsWorld::Impl::Fill(RaycastHit& hit, const RayHitRecord& r, const Vector3& origin,
                              const Vector3& dir, float length) {
  hit.distance = r.fraction * length;
  hit.point = origin + dir * hit.distance;
  const float n = r.normal.length();
  hit.normal = n > 1e-12f ? FromBt(r.normal / n) : -dir;
  hit.collider = r.collider->owner;
  hit.isTrigger = r.collider->isTrigger;
}

// Whether the query capsule (segment p..q, radius r) touches the convex `shape` at `t`, in
// closed form for the shapes colliders are made of.
bool PhysicsWorld::Impl::QueryTouches(const btVector3& p, const btVector3& q, float r,
                                      const btConvexShape& shape, const btTransform& t) {
  float d2;
  btVector3 a, b;
  if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
    d2 = BoxDistance2(p, q, static_cast<const btBoxShape&>(shape), t);
  } else if (CoreSegment(shape, t, a, b)) {
    d2 = SegmentDistance2(p, q, a, b);
  } else {
    btCapsuleShape query(r, std::max((q - p).length(), 1e-4f));
    const Vector3 axis = FromBt(q - p);
    const float length = glm::length(axis);
    btTransform pose(btQuaternion::getIdentity(), (p + q) * 0.5f);
    if (length >= 1e-5f) {
      pose.setRotation(ToBt(Quat::FromToRotation(Vector3(0, 1, 0), axis / length)));
    }
    btSphereShape point(r);
    return ConvexOverlap(length >= 1e-5f ? static_cast<const btConvexShape&>(query) : point, pose,
                         shape, t, true);
  }
  return std::sqrt(d2) - r - shape.getMargin() <= kTouchSlop;
}

namespace {

// An object's box in the broadphase tree: it holds the object's box, and for objects moved
// lately a margin around it. The tree walks test these, so the lists below do too: an object
// is looked at exactly when a walk would have reached it.
const btDbvtVolume* LeafBox(const btCollisionObject& o) {
  const auto* proxy = static_cast<const btDbvtProxy*>(o.getBroadphaseHandle());
  return proxy != nullptr && proxy->leaf != nullptr ? &proxy->leaf->volume : nullptr;
}

bool LeafMeets(const btCollisionObject& o, const btDbvtVolume& box) {
  const btDbvtVolume* leaf = LeafBox(o);
  return leaf != nullptr && Intersect(*leaf, box);
}

// The ray as Bullet's ray test sets it up for its walk of the trees.
struct RaySlabs {
  RaySlabs(const btVector3& start, const btVector3& end) : from(start) {
    btVector3 dir = end - start;
    dir.normalize();
    for (int i = 0; i < 3; ++i) {
      inverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
      signs[i] = inverse[i] < 0.0f;
    }
    lambdaMax = dir.dot(end - start);
  }
  bool Crosses(const btDbvtVolume& volume) const {
    const btVector3 zero(0, 0, 0);
    const btVector3 bounds[2] = {volume.Mins() - zero, volume.Maxs() - zero};
    btScalar tmin = 1.0f;
    return btRayAabb2(from, inverse, signs, bounds, tmin, 0.0f, lambdaMax);
  }
  btVector3 from;
  btVector3 inverse;
  unsigned int signs[3];
  btScalar lambdaMax;
};

bool Contains(const btVector3& lo0, const btVector3& hi0, const btVector3& lo1,
              const btVector3& hi1) {
  return lo0.x() <= lo1.x() && lo0.y() <= lo1.y() && lo0.z() <= lo1.z() && hi0.x() >= hi1.x() &&
         hi0.y() >= hi1.y() && hi0.z() >= hi1.z();
}

bool IsStatic(const btCollisionObject& o) {
  const Record* r = RecordOf(&o);
  return r != nullptr && r->kind == Record::Kind::Collider &&
         static_cast<const ColliderProxy*>(r)->mode == Mode::Static;
}

}  // namespace

PhysicsWorld::Impl::QueryArea& PhysicsWorld::Impl::AreaAround(const btVector3& lo,
                                                              const btVector3& hi) {
  ++areaClock;
  // Probes come in runs at one place (ground, then bridge, then ahead): the last area first.
  if (lastArea < areas.size() && Contains(areas[lastArea].lo, areas[lastArea].hi, lo, hi)) {
    areas[lastArea].used = areaClock;
    return areas[lastArea];
  }
  for (std::size_t i = 0; i < areas.size(); ++i) {
    if (Contains(areas[i].lo, areas[i].hi, lo, hi)) {
      areas[i].used = areaClock;
      lastArea = i;
      return areas[i];
    }
  }
  QueryArea* area = nullptr;
  if (areas.size() < kMaxAreas) {
    area = &areas.emplace_back();
  } else {
    area =
        &*std::min_element(areas.begin(), areas.end(),
                           [](const QueryArea& a, const QueryArea& b) { return a.used < b.used; });
  }
  lastArea = static_cast<std::size_t>(area - areas.data());
  const btVector3 margin(kAreaMargin, kAreaMargin, kAreaMargin);
  area->lo = lo - margin;
  area->hi = hi + margin;
  area->used = areaClock;
  area->statics.clear();
  ForEachInBox(area->lo, area->hi, [&](const btCollisionObject& o) {
    if (IsStatic(o)) area->statics.push_back(&o);
    return true;
  });
  return *area;
}

// A static collider's tree box changes only when it is added or moved (and shrinks back to
// its own box when Bullet moves it among its fixed objects), so the areas follow it here.
void PhysicsWorld::Impl::StaticAdded(const btCollisionObject& object) {
  for (QueryArea& area : areas) {
    if (LeafMeets(object, btDbvtVolume::FromMM(area.lo, area.hi))) area.statics.push_back(&object);
  }
}

void PhysicsWorld::Impl::StaticRemoved(const btCollisionObject& object) {
  for (QueryArea& area : areas) std::erase(area.statics, &object);
}

// Whether the capsule p..q of radius r touches a collider the mask and trigger rule take;
// [lo, hi] is the capsule's box, reach included.
bool PhysicsWorld::Impl::AnyTouches(const btVector3& p, const btVector3& q, float r,
                                    const btVector3& lo, const btVector3& hi, uint32_t mask,
                                    bool hitTriggers) {
  const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
  auto touches = [&](const btCollisionObject& o) {
    const Record* record = RecordOf(&o);
    if (!AcceptsRecord(record, mask, hitTriggers) || !LeafMeets(o, box)) return false;
    return !ForEachConvexPart(o, [&](int i, const btConvexShape& shape, const btTransform& world) {
      if (!QueryTouches(p, q, r, shape, world)) return true;
      const ColliderProxy* c = ColliderOf(record, i);
      return c == nullptr || !Accepts(*c, mask, hitTriggers);  // false: found one
    });
  };
  for (const auto& b : bodies) {
    if (b->body->isInWorld() && touches(*b->body)) return true;
    if (!hitTriggers) continue;
    for (const ColliderProxy* t : b->triggers) {
      if (touches(*t->object)) return true;
    }
  }
  for (const btCollisionObject* o : AreaAround(lo, hi).statics) {
    if (touches(*o)) return true;
  }
  return false;
}

void PhysicsWorld::Impl::RayTestAll(const btVector3& from, const btVector3& to,
                                    RayCollector& collector) {
  btVector3 lo = from, hi = from;
  lo.setMin(to);
  hi.setMax(to);
  const btTransform fromPose(btQuaternion::getIdentity(), from);
  const btTransform toPose(btQuaternion::getIdentity(), to);
  const RaySlabs ray(from, to);
  // Bullet's test of a ray against one shape can report a graze of a shape the ray passes
  // beside; only the objects whose tree boxes the ray crosses are tested, as in Bullet's walk.
  // (Bullet's ray test takes its objects as mutable; it does not change them.)
  auto test = [&](const btCollisionObject& object) {
    auto& o = const_cast<btCollisionObject&>(object);
    const btDbvtVolume* leaf = LeafBox(o);
    if (leaf == nullptr || !ray.Crosses(*leaf)) return;
    if (!collector.needsCollision(o.getBroadphaseHandle())) return;
    btCollisionWorld::rayTestSingle(fromPose, toPose, &o, o.getCollisionShape(),
                                    o.getWorldTransform(), collector);
  };
  for (const auto& b : bodies) {
    if (b->body->isInWorld()) test(*b->body);
    if (!collector.triggers) continue;
    for (const ColliderProxy* t : b->triggers) test(*t->object);
  }
  for (const btCollisionObject* o : AreaAround(lo, hi).statics) test(*o);
}

// The colliders a capsule (a sphere when the ends meet) overlaps or touches, in broadphase
// order, each once; with `stopAtFirst`, the first one only.
void PhysicsWorld::Impl::Overlap(const Vector3& start, const Vector3& end, float radius,
                                 uint32_t mask, bool hitTriggers, bool stopAtFirst,
                                 std::vector<const ColliderProxy*>& out) {
  out.clear();
  const float r = std::max(radius, 1e-4f);
  const btVector3 p = ToBt(start);
  const btVector3 q = glm::length(end - start) >= 1e-5f ? ToBt(end) : p;
  const btVector3 reach(r + kTouchSlop, r + kTouchSlop, r + kTouchSlop);
  // False: stop looking.
  auto add = [&](const Record* record, int child) {
    const ColliderProxy* c = ColliderOf(record, child);
    if (c == nullptr || !Accepts(*c, mask, hitTriggers)) return true;
    if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    return !stopAtFirst;
  };
  btVector3 lo = p, hi = p;
  lo.setMin(q);
  hi.setMax(q);
  lo -= reach;
  hi += reach;
  // Probes come in runs of the same shape with different masks (ground, then bridge): the
  // broadphase objects in the box are kept until anything in the world changes.
  if (!(candidatesEpoch == epoch && candidatesLo == lo && candidatesHi == hi)) {
    candidates.clear();
    ForEachInBox(lo, hi, [&](const btCollisionObject& o) {
      candidates.push_back(&o);
      return true;
    });
    candidatesEpoch = epoch;
    candidatesLo = lo;
    candidatesHi = hi;
  }
  for (const btCollisionObject* object : candidates) {
    const btCollisionObject& o = *object;
    const Record* record = RecordOf(&o);
    if (!AcceptsRecord(record, mask, hitTriggers)) continue;
    const bool goOn =
        ForEachConvexPart(o, [&](int i, const btConvexShape& shape, const btTransform& world) {
          return !QueryTouches(p, q, r, shape, world) || add(record, i);
        });
    if (!goOn) return;
  }
}

// Before a query. Colliders added since the last sync are read again, so that fields set
// right after AddComponent (the usual way to build one in code) count at once.
void PhysicsWorld::Impl::AutoSync() {
  if (detail::Settings().autoSyncTransforms) {
    Sync();
    return;
  }
  if (!fresh.empty()) ++epoch;
  for (std::size_t i = 0; i < fresh.size(); ++i) SyncCollider(*fresh[i]);
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           int layerMask, bool hitTriggers, RaycastHit* hit) {
  Impl& m = *impl_;
  m.AutoSync();
  m.RefreshBoxes(static_cast<uint32_t>(layerMask), hitTriggers);
  const float length = glm::length(direction);
  if (!(length > 1e-12f)) return false;
  const Vector3 dir = direction / length;
  Impl::RayCollector collector(static_cast<uint32_t>(layerMask), hitTriggers, nullptr);
  m.world.rayTest(ToBt(origin), ToBt(origin + dir * maxDistance), collector);
  if (collector.best.collider == nullptr) return false;
  if (hit != nullptr) Impl::Fill(*hit, collector.best, origin, dir, maxDistance);
  return true;
}

int PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                             int layerMask, bool hitTriggers, std::span<RaycastHit> results) {
  Impl& m = *impl_;
  m.AutoSync();
  m.RefreshBoxes(static_cast<uint32_t>(layerMask), hitTriggers);
  const float length = glm::length(direction);
  if (!(length > 1e-12f) || results.empty()) return 0;
  const Vector3 dir = direction / length;
  m.rayHits.clear();
  Impl::RayCollector collector(static_cast<uint32_t>(layerMask), hitTriggers, &m.rayHits);
  // The hits are sorted below, so the order they are found in does not matter.
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
  btVector3 lo = from, hi = from;
  lo.setMin(to);
  hi.setMax(to);
  if (m.UseAreas(lo, hi)) {
    m.RayTestAll(from, to, collector);
  } else {
    m.world.rayTest(from, to, collector);
  }
  auto& hits = m.rayHits;
  std::sort(hits.begin(), hits.end(), [](const Impl::RayHitRecord& a, const Impl::RayHitRecord& b) {
    return a.fraction != b.fraction ? a.fraction < b.fraction
                                    : a.collider->serial < b.collider->serial;
  });
  const std::size_t count = std::min(hits.size(), results.size());
  for (std::size_t i = 0; i < count; ++i) Impl::Fill(results[i], hits[i], origin, dir, maxDistance);
  return static_cast<int>(count);
}

bool PhysicsWorld::CheckCapsule(const Vector3& start, const Vector3& end, float radius,
                                int layerMask, bool hitTriggers) {
  Impl& m = *impl_;
  m.AutoSync();
  m.RefreshBoxes(static_cast<uint32_t>(layerMask), hitTriggers);
  // The same capsule and box as Overlap's.
  const float r = std::max(radius, 1e-4f);
  const btVector3 p = ToBt(start);
  const btVector3 q = glm::length(end - start) >= 1e-5f ? ToBt(end) : p;
  const btVector3 reach(r + kTouchSlop, r + kTouchSlop, r + kTouchSlop);
  btVector3 lo = p, hi = p;
  lo.setMin(q);
  hi.setMax(q);
  lo -= reach;
  hi += reach;
  if (!m.UseAreas(lo, hi)) {
    m.Overlap(start, end, radius, static_cast<uint32_t>(layerMask), hitTriggers, true, m.overlaps);
    return !m.overlaps.empty();
  }
  return m.AnyTouches(p, q, r, lo, hi, static_cast<uint32_t>(layerMask), hitTriggers);
}

int PhysicsWorld::OverlapCapsule(const Vector3& start, const Vector3& end, float radius,
                                 int layerMask, bool hitTriggers,
                                 std::span<Ref<Collider>> results) {
  Impl& m = *impl_;
  m.AutoSync();
  m.RefreshBoxes(static_cast<uint32_t>(layerMask), hitTriggers);
  m.Overlap(start, end, radius, static_cast<uint32_t>(layerMask), hitTriggers, false, m.overlaps);
  const std::size_t count = std::min(m.overlaps.size(), results.size());
  for (std::size_t i = 0; i < count; ++i) results[i] = m.overlaps[i]->owner;
  return static_cast<int>(count);
}

void PhysicsWorld::OverlapCapsule(const Vector3& start, const Vector3& end, float radius,
                                  int layerMask, bool hitTriggers,
                                  std::vector<Ref<Collider>>& results) {
  Impl& m = *impl_;
  m.AutoSync();
  m.RefreshBoxes(static_cast<uint32_t>(layerMask), hitTriggers);
  m.Overlap(start, end, radius, static_cast<uint32_t>(layerMask), hitTriggers, false, m.overlaps);
  for (const detail::ColliderProxy* p : m.overlaps) results.emplace_back(p->owner);
}

void PhysicsWorld::ReportBadQuery(const char* query) {
  auto& reported = impl_->badQueries;
  if (std::find(reported.begin(), reported.end(), std::string(query)) != reported.end()) return;
  reported.emplace_back(query);
  Log::Error(std::string("Physics.") + query +
             ": non-finite or negative input; the query finds nothing (reported once)");
}

}  // namespace engine
