// PhysicsWorld on Bullet: one btDiscreteDynamicsWorld per scene.
//
// This header is private to the back end: the proxies that stand for colliders and bodies,
// the helpers its sources share, and PhysicsWorld::Impl. Impl's work is split by subject:
// WorldColliders.cpp, WorldBodies.cpp, WorldStep.cpp, WorldTriggers.cpp, WorldQueries.cpp,
// and PhysicsWorld.cpp for construction and the debug outlines.
//
// Mapping of engine objects to Bullet ones:
//  - a static collider is a btCollisionObject (CF_STATIC_OBJECT, kept ISLAND_SLEEPING so its
//    AABB is only recomputed when we move it);
//  - a Rigidbody is a btRigidBody whose shape is a btCompoundShape of its solid colliders (or
//    an empty shape when it has none); the Bullet body frame sits at the centre of mass, the
//    Transform's pivot at `pivot = bodyWorld * T(-com)`. A body of one solid that is not
//    rotated against it uses the solid's shape itself: Bullet's pair algorithms for two shapes
//    are much cheaper than those for compounds;
//  - a trigger collider of a body is its own kinematic btCollisionObject without contact
//    response that follows the body (a compound child would get contact response).
// Which pairs the broadphase keeps is decided by PairFilter (layer matrix, at least one body,
// trigger rules); group and mask of every object are all-ones.
// Capsule-box pairs get their contacts from CapsuleBoxAlgorithm (closed form) instead of GJK.
// Pairs with a trigger get no contact manifold: the dispatcher's near callback hands them to
// Impl::TestTriggerPair, a yes/no overlap test (the distance of the shapes' cores against their
// margins: closed forms for spheres, capsules and boxes against those, GJK for box pairs), and
// the overlaps it finds are the step's trigger overlaps. Overlap queries (a sphere or capsule)
// use the same closed forms on the objects their box meets in the broadphase.

#pragma once

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/Quat.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeDistance.h"
#include "engine/physics/bullet/BulletMath.h"
#include "engine/physics/bullet/CapsuleBoxAlgorithm.h"
#include "engine/physics/bullet/ShapeTests.h"

namespace engine {
namespace detail {

struct BodyProxy;

// What a btCollisionObject's user pointer points at.
struct Record {
  enum class Kind : uint8_t { Collider, Body };
  explicit Record(Kind k) : kind(k) {}
  Kind kind;
};

struct ColliderProxy : Record {
  enum class Mode : uint8_t { Pending, Static, Child, Trigger };
  ColliderProxy() : Record(Kind::Collider) {}

  Collider* owner = nullptr;
  // The owner's object and Transform, which it keeps for life: the per-step check of every
  // collider reads them without going through the component.
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  uint64_t serial = 0;    // identity in trigger pairs; never reused within a world
  std::size_t index = 0;  // in Impl::colliders
  Mode mode = Mode::Pending;
  bool invalid = false;       // pending because its shape is invalid; retried when inputs change
  BodyProxy* body = nullptr;  // Child and Trigger
  int childIndex = -1;        // Child: index in the body's compound
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // Static and Trigger
  // Inputs as last read, to notice what game code changed.
  LocalShape local;
  bool isTrigger = false;
  int layer = 0;
  uint64_t version = 0;
  WorldShape world;
  btTransform offset = btTransform::getIdentity();  // Child, Trigger: pose in the pivot frame
  std::string problem;                              // last reported, "" when fine
};

// What the per-step check of a collider compares, mirrored from its proxy into one array that
// the check walks in order. Only a collider whose object, Transform or fields moved on since
// (or a pending one to place) has its proxy read.
struct ColliderWatch {
  Collider* owner = nullptr;
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  uint64_t version = 0;
  LocalShape local;
  int layer = 0;
  bool isTrigger = false;
  bool retry = false;  // pending with a valid shape: placed at the next sync
};

struct BodyProxy : Record {
  BodyProxy() : Record(Kind::Body) {}

  Rigidbody* owner = nullptr;
  std::size_t index = 0;  // in Impl::bodies
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;  // null when the body has no solid or uses its one
  btEmptyShape empty;
  std::vector<ColliderProxy*> solids;  // solids[i] is compound child i (or the body's shape)
  std::vector<ColliderProxy*> triggers;
  btVector3 com{0, 0, 0};  // centre of mass in the pivot frame
  uint32_t layerBits = 0;  // layers of the solids
  uint64_t version = 0;
  // Fields as last applied.
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool kinematic = false;
  bool gravity = true;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  float dampingStep = -1.0f;  // step the damping was converted for
  // Pending MovePosition / MoveRotation (pivot pose).
  bool hasMove = false;
  btTransform moveTarget = btTransform::getIdentity();
  bool movedKinematic = false;  // moved this step; its Transform gets the new pose
  // A move applied while a step starts: its Transform gets the pose after the step, which
  // overwrites this one (see Impl::SyncBody); this one is written if the step leaves it.
  bool writeDeferred = false;
  btTransform deferredPivot = btTransform::getIdentity();
  bool boxStale = false;  // its broadphase boxes (and its triggers') wait in Impl::stale
  std::string problem;
};

}  // namespace detail

// Shared by the back end's sources only; they see these names unqualified.
namespace bullet {

using detail::BodyProxy;
using detail::ColliderProxy;
using detail::ColliderWatch;
using detail::Record;
using Mode = detail::ColliderProxy::Mode;

// Bullet multiplies the frictions of a pair: each side gets sqrt(0.6), so two default surfaces
// have the usual 0.6.
constexpr float kFriction = 0.7745967f;
// A body falls asleep once it and all that touches it have moved slower than these for two
// seconds. Thin planks lying on one another keep trembling at up to ~0.1 units/s, so a lower
// bound would keep a pile awake for ever.
constexpr float kSleepLinear = 0.3f;   // units/s
constexpr float kSleepAngular = 0.3f;  // radians/s
// The solver stops iterating once no contact's velocity changed by more than 1 cm/s in the
// last pass (Bullet compares the square); resting contacts, warm-started, settle in one or two.
constexpr float kSolverResidual = 1e-4f;
// Broadphase boxes of moving bodies: this much larger than the body all round, and stretched
// by the distance its velocity covers in this many steps.
constexpr float kBoxSlack = 0.05f;
constexpr float kBoxLookAheadSteps = 3.0f;
constexpr int kGroup = 1;  // PairFilter decides; the default test must pass
constexpr int kMask = -1;

inline btTransform PoseOf(const WorldShape& s) {
  return btTransform(ToBt(s.rotation), ToBt(s.center));
}

inline bool Finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool Finite(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

inline bool Near(const btTransform& a, const btTransform& b) {
  constexpr float kPos = 1e-5f;
  if ((a.getOrigin() - b.getOrigin()).length2() > kPos * kPos) return false;
  return std::abs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}

inline bool SameSize(const WorldShape& a, const WorldShape& b) {
  constexpr float kEps = 1e-6f;
  if (a.type != b.type) return false;
  switch (a.type) {
    case ColliderType::Box:
      return glm::all(glm::lessThan(glm::abs(a.halfExtents - b.halfExtents), Vector3(kEps)));
    case ColliderType::Sphere: return std::abs(a.radius - b.radius) < kEps;
    case ColliderType::Capsule:
      return std::abs(a.radius - b.radius) < kEps && std::abs(a.halfHeight - b.halfHeight) < kEps;
  }
  return false;
}

inline float Volume(const WorldShape& s) {
  constexpr float kSphere = 4.0f / 3.0f * 3.14159265f;
  switch (s.type) {
    case ColliderType::Box: return 8.0f * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
    case ColliderType::Sphere: return kSphere * s.radius * s.radius * s.radius;
    case ColliderType::Capsule:
      return kSphere * s.radius * s.radius * s.radius +
             3.14159265f * s.radius * s.radius * 2.0f * s.halfHeight;
  }
  return 0.0f;
}

inline const Record* RecordOf(const btCollisionObject* object) {
  return static_cast<const Record*>(object->getUserPointer());
}

// The collider behind a hit on `record`; `childIndex` picks the child of a compound body.
inline ColliderProxy* ColliderOf(const Record* record, int childIndex) {
  if (record == nullptr) return nullptr;
  if (record->kind == Record::Kind::Collider) {
    return const_cast<ColliderProxy*>(static_cast<const ColliderProxy*>(record));
  }
  const auto* body = static_cast<const BodyProxy*>(record);
  if (!body->compound) return body->solids.empty() ? nullptr : body->solids.front();
  if (childIndex < 0 || childIndex >= static_cast<int>(body->solids.size())) return nullptr;
  return body->solids[static_cast<std::size_t>(childIndex)];
}

inline bool IsTriggerRecord(const Record* r) {
  return r != nullptr && r->kind == Record::Kind::Collider &&
         static_cast<const ColliderProxy*>(r)->isTrigger;
}

inline bool LayersCollide(uint32_t a, uint32_t b) {
  const auto& collides = detail::Settings().collides;
  for (uint32_t bits = a; bits != 0; bits &= bits - 1) {
    if ((collides[std::countr_zero(bits)] & b) != 0) return true;
  }
  return false;
}

// Which broadphase pairs are worth a narrowphase: at least one side moves with a body (and
// not the same one), two solids need a dynamic side, and the layers must collide.
struct PairFilter : btOverlapFilterCallback {
  struct Side {
    const BodyProxy* body;
    bool trigger;
    bool dynamic;
    uint32_t layers;
  };
  static Side Describe(const Record* r) {
    if (r->kind == Record::Kind::Body) {
      const auto* b = static_cast<const BodyProxy*>(r);
      return {b, false, !b->kinematic, b->layerBits};
    }
    const auto* c = static_cast<const ColliderProxy*>(r);
    return {c->body, c->isTrigger, false, 1u << c->layer};
  }
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const Side a = Describe(RecordOf(static_cast<btCollisionObject*>(p0->m_clientObject)));
    const Side b = Describe(RecordOf(static_cast<btCollisionObject*>(p1->m_clientObject)));
    if (a.body == nullptr && b.body == nullptr) return false;
    if (a.body == b.body) return false;
    if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic) return false;
    return LayersCollide(a.layers, b.layers);
  }
};

// Bullet's island passes, over the dynamic bodies alone. Bullet's own go over every collision
// object twice a step to hand out island tags, and a course has hundreds of static ones. The
// bodies are numbered in the order of the world's array, as Bullet numbers them, so islands
// and the solver's order come out the same. Static objects keep the tag -1 and the companion
// id -1 they are created with: both only say "not a body" to the solver.
class Islands : public btSimulationIslandManager {
 public:
  void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
    const auto& bodies = static_cast<btDiscreteDynamicsWorld*>(world)->getNonStaticRigidBodies();
    dynamic_.clear();
    for (int i = 0; i < bodies.size(); ++i) {
      btRigidBody* body = bodies[i];
      body->setCompanionId(-1);
      body->setHitFraction(1.0f);
      if (!body->isStaticOrKinematicObject()) dynamic_.push_back(body);
    }
    // Bodies mostly come in the world's order already (removals reorder it).
    const auto byIndex = [](const btRigidBody* a, const btRigidBody* b) {
      return a->getWorldArrayIndex() < b->getWorldArrayIndex();
    };
    if (!std::is_sorted(dynamic_.begin(), dynamic_.end(), byIndex)) {
      std::sort(dynamic_.begin(), dynamic_.end(), byIndex);
    }
    for (std::size_t i = 0; i < dynamic_.size(); ++i) {
      dynamic_[i]->setIslandTag(static_cast<int>(i));
    }
    initUnionFind(static_cast<int>(dynamic_.size()));
    findUnions(dispatcher, world);
  }

  void storeIslandActivationState(btCollisionWorld* world) override {
    for (std::size_t i = 0; i < dynamic_.size(); ++i) {
      const int index = static_cast<int>(i);
      dynamic_[i]->setIslandTag(getUnionFind().find(index));
      getUnionFind().getElement(index).m_sz = dynamic_[i]->getWorldArrayIndex();
      dynamic_[i]->setCompanionId(-1);
    }
    const auto& bodies = static_cast<btDiscreteDynamicsWorld*>(world)->getNonStaticRigidBodies();
    for (int i = 0; i < bodies.size(); ++i) {
      if (bodies[i]->isStaticOrKinematicObject()) {
        bodies[i]->setIslandTag(-1);
        bodies[i]->setCompanionId(-2);
      }
    }
  }

 private:
  std::vector<btRigidBody*> dynamic_;
};

// Every pose change goes through Impl, which brings the object's box up to date (static
// colliders at once; bodies and their triggers once before the step, see Impl::Moved), so the
// boxes are current when a step starts and Bullet's own pass over every active object before
// its collision detection would only repeat that work.
class World : public btDiscreteDynamicsWorld {
 public:
  World(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
        btCollisionConfiguration* config)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    m_islandManager = &islands_;
    m_ownsIslandManager = false;
  }
  void updateAabbs() override {}
  // Continuous collision: Bullet integrates every body once more to compare its motion with
  // the body's threshold. No body here sets one, and then the pass only resets hit fractions.
  // One pass: a body with a threshold hands the whole pass to Bullet, which resets every hit
  // fraction again.
  void createPredictiveContacts(btScalar timeStep) override {
    releasePredictiveContacts();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (body->getCcdSquareMotionThreshold() != 0.0f) {
        btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
        return;
      }
      body->setHitFraction(1.0f);
    }
  }
  // A sleeping body has no velocity (Bullet clears it when the body falls asleep), so its
  // predicted pose is where it lies, and nothing reads that prediction while it sleeps: the
  // integration after the solver, contacts and queries all skip or ignore sleeping bodies.
  // Only the bodies that are awake are predicted, so a pile at rest costs nothing here.
  void predictUnconstraintMotion(btScalar timeStep) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (body->isStaticOrKinematicObject() || body->getActivationState() == ISLAND_SLEEPING) {
        continue;
      }
      body->applyDamping(timeStep);
      body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
  }
  // Bullet's own pass looks at every collision object, static ones included, for the few
  // kinematic bodies; those are all among the non-static bodies.
  void saveKinematicState(btScalar timeStep) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject()) {
        body->saveKinematicState(timeStep);
      }
    }
  }

 private:
  Islands islands_;
};

struct TriggerPair {
  uint64_t lo = 0, hi = 0;  // serials of the two colliders; `a` has `lo`
  Ref<Collider> a, b;
  // The body's object when it is not the collider's own (it hears of the overlap too).
  Ref<GameObject> aBody, bBody;
  bool operator<(const TriggerPair& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
  bool operator==(const TriggerPair& o) const { return lo == o.lo && hi == o.hi; }
};

}  // namespace bullet

using namespace bullet;  // NOLINT(google-build-using-namespace): a private header

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& owner);

  ~Impl();

  // ---- helpers (PhysicsWorld.cpp, or inline here) ----

  void Report(const Object& owner, std::string& last, const std::string& problem);

  static btTransform Shift(const BodyProxy& b) {
    return btTransform(btQuaternion::getIdentity(), b.com);
  }
  // pose * (identity, by): the pose moved by `by` in its own frame, without a product with the
  // identity rotation. With a body's centre of mass it goes between pivot and body poses.
  static btTransform Shifted(const btTransform& pose, const btVector3& by) {
    return btTransform(pose.getBasis(), pose(by));
  }
  static btTransform PivotPose(const BodyProxy& b) {
    return Shifted(b.body->getWorldTransform(), -b.com);
  }
  // A Transform moved by code since the last sync is where the body goes at the next step:
  // the body reports that pose already, and moves and teleports start from it, so code that
  // reads or nudges a body right after placing its object does not undo the placement.
  static btTransform CurrentPivot(const Rigidbody& rb, const BodyProxy& b) {
    const Transform& t = rb.transform();
    if (t.version() != b.version) return btTransform(ToBt(t.rotation()), ToBt(t.position()));
    return PivotPose(b);
  }
  // The pivot a collider's offset from its body is taken against: where the body is after the
  // next sync. A body whose object code moved since the last sync is still at its old pose in
  // Bullet; an offset taken from that pose would add the move a second time once the body
  // follows its Transform.
  static btTransform TargetPivot(const BodyProxy& b) { return CurrentPivot(*b.owner, b); }

  BodyProxy* FindBody(const Collider& c) const;

  void WakeAround(const btCollisionObject& object);

  void AddObject(btCollisionObject& object) { world.addCollisionObject(&object, kGroup, kMask); }

  // Re-adds the body so that the pair filter sees its new state (kinematic, layers, shape).
  template <class Fn>
  void Readd(BodyProxy& b, Fn&& change) {
    const bool inWorld = b.body->isInWorld();
    if (inWorld) world.removeRigidBody(b.body.get());
    change();
    if (inWorld) world.addRigidBody(b.body.get(), kGroup, kMask);
  }

  // ---- colliders (WorldColliders.cpp) ----

  void Place(ColliderProxy& p);

  void MakeStatic(ColliderProxy& p);

  void MakeBodyTrigger(ColliderProxy& p, BodyProxy& body);

  void Unplace(ColliderProxy& p);

  void Mirror(const ColliderProxy& p);

  void SyncCollider(ColliderProxy& p);

  void UpdateProxy(ColliderProxy& p);

  // ---- bodies (WorldBodies.cpp) ----

  void RebuildShape(BodyProxy& b);

  btVector3 Inertia(const BodyProxy& b) const;

  void ApplyMass(BodyProxy& b);

  void ApplyDamping(BodyProxy& b);

  bool ReadFields(BodyProxy& b, float& mass, float& drag, float& angularDrag);

  void SetPivot(BodyProxy& b, const btTransform& pivot);

  void Moved(BodyProxy& b);

  void RefreshBox(BodyProxy& b);

  void FitBox(btCollisionObject& o, const btVector3& ahead);

  void RefreshBoxes();
  void RefreshBoxes(uint32_t mask, bool hitTriggers);

  void UpdateTriggers(BodyProxy& b);

  void RecordVersions(BodyProxy& b, const std::vector<char>& current);

  std::vector<char>& CurrentFlags(const BodyProxy& b);

  void WritePivotToTransform(BodyProxy& b, const btTransform& pivot);

  void SyncBody(BodyProxy& b);

  void WriteDeferredAbove(const Transform& t);

  void WriteDeferred();

  // ---- step (WorldStep.cpp) ----

  void SyncSettings();

  void Sync(bool stepping = false);

  static bool Mirrors(const ColliderWatch& w, const ColliderProxy& p) {
    return w.owner == p.owner && w.version == p.version && w.local == p.local &&
           w.layer == p.layer && w.isTrigger == p.isTrigger &&
           w.retry == (p.mode == Mode::Pending && !p.invalid);
  }

  void WriteBack();

  // ---- triggers (WorldTriggers.cpp) ----

  TriggerPair MakePair(const ColliderProxy& x, const ColliderProxy& y) const;

  static void Notify(const Ref<Collider>& self, const Ref<GameObject>& body,
                     const Ref<Collider>& other, bool enter);

  static void Deliver(const TriggerPair& pair, bool enter);

  void TestTriggerPair(const btCollisionObject& a, const btCollisionObject& b, bool needed);

  void SerialsOf(const btCollisionObject& object, std::vector<uint64_t>& out) const;

  void KeepCarriedPairs();

  void DispatchTriggers();

  void ExitPairsOf(uint64_t serial);

  // ---- queries (WorldQueries.cpp) ----

  static bool AcceptsRecord(const Record* r, uint32_t mask, bool hitTriggers) {
    if (r == nullptr) return false;
    if (r->kind == Record::Kind::Body)
      return (static_cast<const BodyProxy*>(r)->layerBits & mask) != 0;
    return Accepts(*static_cast<const ColliderProxy*>(r), mask, hitTriggers);
  }
  static bool Accepts(const ColliderProxy& p, uint32_t mask, bool hitTriggers) {
    return (mask & (1u << p.layer)) != 0 && (hitTriggers || !p.isTrigger);
  }

  struct RayHitRecord {
    float fraction;
    const ColliderProxy* collider;
    btVector3 normal;
  };

  struct RayCollector : btCollisionWorld::RayResultCallback {
    RayCollector(uint32_t m, bool t, std::vector<RayHitRecord>* all)
        : mask(m), triggers(t), hits(all) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return AcceptsRecord(RecordOf(static_cast<btCollisionObject*>(proxy->m_clientObject)), mask,
                           triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
      const int child = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
      const ColliderProxy* p = ColliderOf(RecordOf(r.m_collisionObject), child);
      if (p == nullptr || !Accepts(*p, mask, triggers)) return m_closestHitFraction;
      const btVector3 normal =
          normalInWorld ? r.m_hitNormalLocal
                        : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      if (hits != nullptr) {
        hits->push_back({r.m_hitFraction, p, normal});
        return m_closestHitFraction;  // keep looking at everything
      }
      if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      best = {r.m_hitFraction, p, normal};
      return r.m_hitFraction;
    }
    uint32_t mask;
    bool triggers;
    std::vector<RayHitRecord>* hits;
    RayHitRecord best{1.0f, nullptr, btVector3(0, 0, 0)};
  };

  static void Fill(RaycastHit& hit, const RayHitRecord& r, const Vector3& origin,
                   const Vector3& dir, float length);

  // Calls `visit(object)` for each broadphase object whose box meets [lo, hi], in the order
  // btDbvtBroadphase::aabbTest would, until it returns false. Keeps its stack between calls
  // (Bullet's test allocates one per call and tree).
  template <class Fn>
  void ForEachInBox(const btVector3& lo, const btVector3& hi, Fn&& visit) {
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    for (const btDbvt& set : broadphase.m_sets) {
      if (set.m_root == nullptr) continue;
      nodes.clear();
      nodes.push_back(set.m_root);
      while (!nodes.empty()) {
        const btDbvtNode* node = nodes.back();
        nodes.pop_back();
        if (!Intersect(node->volume, box)) continue;
        if (node->isinternal()) {
          nodes.push_back(node->childs[0]);
          nodes.push_back(node->childs[1]);
          continue;
        }
        const auto* proxy = static_cast<const btBroadphaseProxy*>(node->data);
        if (!visit(*static_cast<const btCollisionObject*>(proxy->m_clientObject))) return;
      }
    }
  }

  static bool QueryTouches(const btVector3& p, const btVector3& q, float r,
                           const btConvexShape& shape, const btTransform& t);

  void Overlap(const Vector3& start, const Vector3& end, float radius, uint32_t mask,
               bool hitTriggers, bool stopAtFirst, std::vector<const ColliderProxy*>& out);

  void AutoSync();

  // Yes/no capsule queries: is any collider the mask takes within reach? The answer does not
  // depend on the order the colliders are looked at, so instead of walking the broadphase
  // trees these look at the bodies one by one (a course has a dozen or so) and at the static
  // colliders listed for an area around the query. Runners probe the same few places step
  // after step, so an area serves many queries, and areas follow every change to the static
  // colliders as it happens.
  struct QueryArea {
    btVector3 lo{0, 0, 0}, hi{0, 0, 0};
    std::vector<const btCollisionObject*> statics;  // those whose boxes meet [lo, hi]
    uint64_t used = 0;
  };
  static constexpr float kAreaMargin = 1.5f;  // units around the first query's box
  // Queries with larger boxes walk the trees: an area as large would list much of a course,
  // and would serve the small queries inside it with that long list.
  static constexpr float kMaxAreaQuery = 12.0f;
  // And with many bodies (a pile of thrown planks) looking at each one costs more than the
  // walk.
  static constexpr std::size_t kMaxScannedBodies = 32;
  bool UseAreas(const btVector3& lo, const btVector3& hi) const {
    const btVector3 size = hi - lo;
    return size.x() <= kMaxAreaQuery && size.y() <= kMaxAreaQuery && size.z() <= kMaxAreaQuery &&
           bodies.size() <= kMaxScannedBodies;
  }
  static constexpr std::size_t kMaxAreas = 32;

  QueryArea& AreaAround(const btVector3& lo, const btVector3& hi);

  void StaticAdded(const btCollisionObject& object);

  void StaticRemoved(const btCollisionObject& object);

  bool AnyTouches(const btVector3& p, const btVector3& q, float r, const btVector3& lo,
                  const btVector3& hi, uint32_t mask, bool hitTriggers);

  // Every hit of the ray from..to, handed to `collector` in no set order (the caller sorts).
  void RayTestAll(const btVector3& from, const btVector3& to, RayCollector& collector);

  // ---- state ----

  PhysicsWorld& self;
  // Sends pairs with a trigger side to TestTriggerPair instead of Bullet's contact generation.
  struct Dispatcher : btCollisionDispatcher {
    Dispatcher(btCollisionConfiguration* c, Impl& owner) : btCollisionDispatcher(c), impl(owner) {
      setNearCallback(&NearCallback);
      detail::CapsuleBoxAlgorithm::Register(*this);
    }
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d,
                             const btDispatcherInfo& info) {
      auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
      auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
      if (IsTriggerRecord(RecordOf(a)) || IsTriggerRecord(RecordOf(b))) {
        const bool needed = d.needsCollision(a, b);
        // The broadphase keeps a pair while the boxes' fattened leaves meet; shapes whose own
        // boxes are apart cannot overlap.
        const btBroadphaseProxy& p0 = *pair.m_pProxy0;
        const btBroadphaseProxy& p1 = *pair.m_pProxy1;
        if (needed &&
            !TestAabbAgainstAabb2(p0.m_aabbMin, p0.m_aabbMax, p1.m_aabbMin, p1.m_aabbMax)) {
          return;
        }
        static_cast<Dispatcher&>(d).impl.TestTriggerPair(*a, *b, needed);
        return;
      }
      btCollisionDispatcher::defaultNearCallback(pair, d, info);
    }
    // Bullet's pass hands every pair the broadphase keeps to the near callback, through two
    // virtual calls and the callback pointer. A pair of two solids at rest (asleep, or static)
    // gets no contact work there, and a pile of planks at rest keeps hundreds of such pairs:
    // those are passed over here; the others go through in Bullet's order. A trigger object
    // has no contact response, so trigger pairs always go through (their overlaps carry on
    // while both sides sleep).
    void dispatchAllCollisionPairs(btOverlappingPairCache* cache, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override {
      if (info.m_deterministicOverlappingPairs) {
        btCollisionDispatcher::dispatchAllCollisionPairs(cache, info, dispatcher);
        return;
      }
      btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
      // The test reads two objects through two proxies per pair, all scattered: fetched ahead.
      // (The array can change size during the pass: its size is read at every pair.)
      for (int i = 0; i < pairs.size(); ++i) {
        if (i + 8 < pairs.size()) {
          __builtin_prefetch(pairs[i + 8].m_pProxy0);
          __builtin_prefetch(pairs[i + 8].m_pProxy1);
        }
        if (i + 4 < pairs.size()) {
          __builtin_prefetch(pairs[i + 4].m_pProxy0->m_clientObject);
          __builtin_prefetch(pairs[i + 4].m_pProxy1->m_clientObject);
        }
        btBroadphasePair& pair = pairs[i];
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (!a->isActive() && !b->isActive() && a->hasContactResponse() &&
            b->hasContactResponse()) {
          continue;
        }
        NearCallback(pair, *this, info);
      }
    }
    Impl& impl;
  };

  // Bullet's pools of contact manifolds and pair algorithms, allocated and linked up front
  // with every world. A round needs far fewer than its 4096 of each; past a pool's size
  // Bullet allocates from the heap.
  static btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
  }

  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  World world;
  PairFilter filter;
  std::vector<std::unique_ptr<ColliderProxy>> colliders;
  std::vector<detail::ColliderWatch> watches;  // watches[i] mirrors colliders[i]
  std::vector<ColliderProxy*> fresh;           // added since the last sync
  std::vector<std::unique_ptr<BodyProxy>> bodies;
  std::vector<BodyProxy*> stale;     // bodies whose broadphase boxes are behind their poses
  std::vector<BodyProxy*> deferred;  // bodies with writeDeferred, in the order of bodies
  // Set while the sync before a step runs: Transform writes of moved bodies may wait.
  bool stepping = false;
  std::vector<TriggerPair> pairs;                 // overlaps as of the last step, sorted
  std::vector<TriggerPair> found, exits, enters;  // found: filled during the step
  // Kept for their capacity: the pairs being delivered, and those of a collider that goes.
  std::vector<TriggerPair> exitsDelivered, entersDelivered, goneScratch;
  std::vector<uint64_t> serialsA, serialsB;  // KeepCarriedPairs'
  std::vector<std::pair<const btCollisionObject*, const btCollisionObject*>> carried;
  std::vector<const ColliderProxy*> overlaps;  // a query's
  std::vector<const btDbvtNode*> nodes;        // ForEachInBox's stack
  // Moves on with every change to the world's objects or their broadphase boxes.
  uint64_t epoch = 0;
  // The objects whose boxes met [candidatesLo, candidatesHi] at candidatesEpoch.
  std::vector<const btCollisionObject*> candidates;
  uint64_t candidatesEpoch = ~uint64_t{0};
  btVector3 candidatesLo{0, 0, 0}, candidatesHi{0, 0, 0};
  std::vector<RayHitRecord> rayHits;
  std::vector<QueryArea> areas;
  uint64_t areaClock = 0;
  std::size_t lastArea = 0;  // the one the last query used
  std::vector<char> flags;
  std::vector<std::string> badQueries;
  uint64_t nextSerial = 1;
  uint64_t steps = 0;
  Vector3 gravity{0.0f};
  uint64_t matrixVersion = 0;
  float lastStep = 0.02f;
  bool closing = false;
};

}  // namespace engine
