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
  m.world.rayTest(ToBt(origin), ToBt(origin + dir * maxDistance), collector);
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
  m.Overlap(start, end, radius, static_cast<uint32_t>(layerMask), hitTriggers, true, m.overlaps);
  return !m.overlaps.empty();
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
