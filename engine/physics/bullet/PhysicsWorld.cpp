// PhysicsWorld on Bullet: one btDiscreteDynamicsWorld per scene.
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

#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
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
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeDistance.h"
#include "engine/physics/bullet/CapsuleBoxAlgorithm.h"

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
  bool boxStale = false;        // its broadphase boxes (and its triggers') wait in Impl::stale
  std::string problem;
};

}  // namespace detail

namespace {

using detail::BodyProxy;
using detail::ColliderProxy;
using detail::ColliderWatch;
using detail::Record;
using Mode = detail::ColliderProxy::Mode;

// Bullet multiplies the frictions of a pair: each side gets sqrt(0.6), so two default surfaces
// have the usual 0.6.
constexpr float kFriction = 0.7745967f;
constexpr float kSleepLinear = 0.1f;   // units/s under which a body may fall asleep
constexpr float kSleepAngular = 0.1f;  // radians/s
// The solver stops iterating once no contact's velocity changed by more than 1 cm/s in the
// last pass (Bullet compares the square); resting contacts, warm-started, settle in one or two.
constexpr float kSolverResidual = 1e-4f;
// Broadphase boxes of moving bodies: this much larger than the body all round, and stretched
// by the distance its velocity covers in this many steps.
constexpr float kBoxSlack = 0.05f;
constexpr float kBoxLookAheadSteps = 3.0f;
constexpr int kGroup = 1;  // PairFilter decides; the default test must pass
constexpr int kMask = -1;

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
btTransform PoseOf(const WorldShape& s) { return btTransform(ToBt(s.rotation), ToBt(s.center)); }

bool Finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

bool Near(const btTransform& a, const btTransform& b) {
  constexpr float kPos = 1e-5f;
  if ((a.getOrigin() - b.getOrigin()).length2() > kPos * kPos) return false;
  return std::abs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}

bool SameSize(const WorldShape& a, const WorldShape& b) {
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

float Volume(const WorldShape& s) {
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

const Record* RecordOf(const btCollisionObject* object) {
  return static_cast<const Record*>(object->getUserPointer());
}

// The collider behind a hit on `record`; `childIndex` picks the child of a compound body.
ColliderProxy* ColliderOf(const Record* record, int childIndex) {
  if (record == nullptr) return nullptr;
  if (record->kind == Record::Kind::Collider) {
    return const_cast<ColliderProxy*>(static_cast<const ColliderProxy*>(record));
  }
  const auto* body = static_cast<const BodyProxy*>(record);
  if (!body->compound) return body->solids.empty() ? nullptr : body->solids.front();
  if (childIndex < 0 || childIndex >= static_cast<int>(body->solids.size())) return nullptr;
  return body->solids[static_cast<std::size_t>(childIndex)];
}

// The core of a sphere (a point: both ends equal) or a capsule (its axis), in world space.
bool CoreSegment(const btConvexShape& s, const btTransform& t, btVector3& p, btVector3& q) {
  switch (s.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: p = q = t.getOrigin(); return true;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(s);
      btVector3 axis(0, 0, 0);
      axis[capsule.getUpAxis()] = capsule.getHalfHeight();
      const btVector3 d = t.getBasis() * axis;
      p = t.getOrigin() - d;
      q = t.getOrigin() + d;
      return true;
    }
    default: return false;
  }
}

// Squared distance between segments p1q1 and p2q2 (either may be a point); the clamped
// closest-points method of Ericson's Real-Time Collision Detection, 5.1.9.
float SegmentDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2,
                       const btVector3& q2) {
  constexpr float kEps = 1e-12f;
  const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = d1.length2(), e = d2.length2(), f = d2.dot(r);
  float s = 0.0f, t = 0.0f;
  if (a <= kEps && e <= kEps) return r.length2();
  if (a <= kEps) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = d1.dot(r);
    if (e <= kEps) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = d1.dot(d2), denom = a * e - b * b;
      s = denom > kEps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  return ((p1 + d1 * s) - (p2 + d2 * t)).length2();
}

// Squared distance from a segment (or a point) to a box's core (the box without its margin).
float BoxDistance2(const btVector3& p, const btVector3& q, const btBoxShape& box,
                   const btTransform& t) {
  const btVector3 lp = t.invXform(p), lq = t.invXform(q);
  const btVector3& h = box.getHalfExtentsWithoutMargin();
  return detail::SegmentBoxDistance2(FromBt(lp), FromBt(lq), FromBt(h));
}

// Distance between the cores of two convex shapes: closed forms for spheres and capsules
// against each other and against boxes, GJK for the rest (negative when it finds the
// cores overlapping). False when GJK fails.
bool CoreDistance(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                  const btTransform& tb, float& distance) {
  btVector3 a0, a1, b0, b1;
  const bool segmentA = CoreSegment(a, ta, a0, a1);
  const bool segmentB = CoreSegment(b, tb, b0, b1);
  if (segmentA && segmentB) {
    distance = std::sqrt(SegmentDistance2(a0, a1, b0, b1));
    return true;
  }
  if (segmentA && b.getShapeType() == BOX_SHAPE_PROXYTYPE) {
    distance = std::sqrt(BoxDistance2(a0, a1, static_cast<const btBoxShape&>(b), tb));
    return true;
  }
  if (segmentB && a.getShapeType() == BOX_SHAPE_PROXYTYPE) {
    distance = std::sqrt(BoxDistance2(b0, b1, static_cast<const btBoxShape&>(a), ta));
    return true;
  }
  btGjkEpaSolver2::sResults r;
  const btVector3 guess = tb.getOrigin() - ta.getOrigin();
  if (!btGjkEpaSolver2::Distance(&a, ta, &b, tb, guess, r)) {
    distance = -1.0f;  // the cores overlap: inside, whatever the margins
    return r.status == btGjkEpaSolver2::sResults::Penetrating;
  }
  distance = r.distance;
  return true;
}

// Whether two convex shapes overlap: the distance of their cores against the sum of their
// margins, which round boxes' edges and make spheres and capsules. `touching` counts shapes
// that just touch. Floats are only good to about 1e-4 at course distances from the origin, so
// faces that meet exactly (a box resting on the ground) touch, whether the rounding falls a
// hair above or below.
constexpr float kTouchSlop = 1e-4f;
bool ConvexOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                   const btTransform& tb, bool touching) {
  float distance = 0.0f;
  if (!CoreDistance(a, ta, b, tb, distance)) return false;
  const float gap = distance - a.getMargin() - b.getMargin();
  return touching ? gap <= kTouchSlop : gap < -kTouchSlop;
}

// Calls `part(childIndex, shape, worldPose)` for each convex part of `object`: the children of
// a body's compound by index, any other convex shape as -1. Stops, returning false, when `part`
// does.
template <class Fn>
bool ForEachConvexPart(const btCollisionObject& object, Fn&& part) {
  const btCollisionShape* shape = object.getCollisionShape();
  const btTransform& world = object.getWorldTransform();
  if (shape->isCompound()) {
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
      const btCollisionShape* child = compound->getChildShape(i);
      if (!child->isConvex()) continue;
      if (!part(i, *static_cast<const btConvexShape*>(child),
                world * compound->getChildTransform(i))) {
        return false;
      }
    }
    return true;
  }
  if (!shape->isConvex()) return true;
  return part(-1, *static_cast<const btConvexShape*>(shape), world);
}

// Calls `hit(childIndex)` for each convex part of `object` that overlaps the convex `shape`
// at `pose` (see ForEachConvexPart).
template <class Fn>
void ForEachOverlap(const btConvexShape& shape, const btTransform& pose,
                    const btCollisionObject& object, bool touching, Fn&& hit) {
  ForEachConvexPart(object, [&](int i, const btConvexShape& other, const btTransform& world) {
    return !ConvexOverlap(shape, pose, other, world, touching) || hit(i);
  });
}

bool IsTriggerRecord(const Record* r) {
  return r != nullptr && r->kind == Record::Kind::Collider &&
         static_cast<const ColliderProxy*>(r)->isTrigger;
}

bool LayersCollide(uint32_t a, uint32_t b) {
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

// Collects the outlines Bullet draws into DebugLines.
class LineCollector : public btIDebugDraw {
 public:
  explicit LineCollector(std::vector<DebugLine>& out) : out_(out) {}
  void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
    out_.push_back({FromBt(from), FromBt(to), Color(color.x(), color.y(), color.z(), 1.0f)});
  }
  // Three great circles instead of Bullet's full latitude-longitude patch.
  void drawSphere(btScalar radius, const btTransform& t, const btVector3& color) override {
    const btVector3 c = t.getOrigin();
    const btMatrix3x3& b = t.getBasis();
    drawArc(c, b.getColumn(1), b.getColumn(0), radius, radius, 0, SIMD_2_PI, color, false);
    drawArc(c, b.getColumn(0), b.getColumn(1), radius, radius, 0, SIMD_2_PI, color, false);
    drawArc(c, b.getColumn(2), b.getColumn(0), radius, radius, 0, SIMD_2_PI, color, false);
  }
  void drawContactPoint(const btVector3&, const btVector3&, btScalar, int,
                        const btVector3&) override {}
  void reportErrorWarning(const char* warning) override { Log::Warning(warning); }
  void draw3dText(const btVector3&, const char*) override {}
  void setDebugMode(int mode) override { mode_ = mode; }
  int getDebugMode() const override { return mode_; }

 private:
  std::vector<DebugLine>& out_;
  int mode_ = DBG_DrawWireframe;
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
    std::sort(dynamic_.begin(), dynamic_.end(), [](const btRigidBody* a, const btRigidBody* b) {
      return a->getWorldArrayIndex() < b->getWorldArrayIndex();
    });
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
  void createPredictiveContacts(btScalar timeStep) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0.0f) {
        btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
        return;
      }
    }
    releasePredictiveContacts();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      m_nonStaticRigidBodies[i]->setHitFraction(1.0f);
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

}  // namespace

// A box's margin rounds its edges inside it; it is kept smaller than thin planks.
std::unique_ptr<btCollisionShape> detail::MakeShape(const WorldShape& s) {
  switch (s.type) {
    case ColliderType::Box: {
      auto box = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
      const float thinnest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
      box->setMargin(std::min(0.04f, 0.4f * thinnest));
      return box;
    }
    case ColliderType::Sphere: return std::make_unique<btSphereShape>(s.radius);
    case ColliderType::Capsule:
      if (s.halfHeight <= 1e-6f) return std::make_unique<btSphereShape>(s.radius);
      return std::make_unique<btCapsuleShape>(s.radius, 2.0f * s.halfHeight);
  }
  return nullptr;
}

// ---- Impl ----

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& owner)
      : self(owner),
        config(PoolSizes()),
        dispatcher(&config, *this),
        world(&dispatcher, &broadphase, &solver, &config) {
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    world.setForceUpdateAllAabbs(false);
    world.getSolverInfo().m_leastSquaresResidualThreshold = kSolverResidual;
    gravity = detail::Settings().gravity;
    matrixVersion = detail::Settings().matrixVersion;
    world.setGravity(ToBt(gravity));
    lastStep = Time::fixedDeltaTime() > 0.0f ? Time::fixedDeltaTime() : 0.02f;
  }

  ~Impl() {
    for (auto& b : bodies) {
      if (b->body->isInWorld()) world.removeRigidBody(b->body.get());
      SetProxy(*b->owner, nullptr, nullptr);
    }
    for (auto& c : colliders) {
      if (c->object && c->object->getBroadphaseHandle() != nullptr)
        world.removeCollisionObject(c->object.get());
      SetProxy(*c->owner, nullptr, nullptr);
    }
    for (auto& b : bodies) b->body->setCollisionShape(&b->empty);
  }

  // ---- helpers ----

  void Report(const Object& owner, std::string& last, const std::string& problem) {
    if (problem == last) return;
    last = problem;
    if (!problem.empty()) Log::Error(problem, &owner);
  }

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

  BodyProxy* FindBody(const Collider& c) const {
    for (const Transform* t = &c.transform(); t != nullptr; t = t->parent()) {
      for (const auto& component : t->gameObject().components()) {
        auto* rb = detail::ComponentAs<Rigidbody>(component.get());
        if (rb != nullptr && WorldOf(*rb) == &self) return ProxyOf(*rb);
      }
    }
    return nullptr;
  }

  // Wakes the sleeping bodies whose boxes touch the object's, before or after it changes.
  void WakeAround(const btCollisionObject& object) {
    const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (proxy == nullptr) return;
    RefreshBoxes();
    struct Waker : btBroadphaseAabbCallback {
      bool process(const btBroadphaseProxy* p) override {
        auto* body = btRigidBody::upcast(static_cast<btCollisionObject*>(p->m_clientObject));
        if (body != nullptr && !body->isStaticOrKinematicObject() &&
            body->getActivationState() == ISLAND_SLEEPING) {
          body->activate(true);
        }
        return true;
      }
    } waker;
    broadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, waker);
  }

  void AddObject(btCollisionObject& object) { world.addCollisionObject(&object, kGroup, kMask); }

  // Re-adds the body so that the pair filter sees its new state (kinematic, layers, shape).
  template <class Fn>
  void Readd(BodyProxy& b, Fn&& change) {
    const bool inWorld = b.body->isInWorld();
    if (inWorld) world.removeRigidBody(b.body.get());
    change();
    if (inWorld) world.addRigidBody(b.body.get(), kGroup, kMask);
  }

  // ---- colliders ----

  void Place(ColliderProxy& p) {
    Collider& c = *p.owner;
    p.mode = Mode::Pending;
    p.body = nullptr;
    p.childIndex = -1;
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
      p.offset = PivotPose(*body).inverse() * PoseOf(p.world);
      p.mode = Mode::Child;
      body->solids.push_back(&p);
      RebuildShape(*body);
    }
    Mirror(p);
  }

  void MakeStatic(ColliderProxy& p) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(p.shape.get());
    object->setWorldTransform(PoseOf(p.world));
    object->setUserPointer(static_cast<Record*>(&p));
    object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                              (p.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    object->setFriction(kFriction);
    object->setRestitution(0.0f);
    AddObject(*object);
    object->setActivationState(ISLAND_SLEEPING);
    p.object = std::move(object);
    p.mode = Mode::Static;
    WakeAround(*p.object);
  }

  void MakeBodyTrigger(ColliderProxy& p, BodyProxy& body) {
    p.body = &body;
    p.offset = PivotPose(body).inverse() * PoseOf(p.world);
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(p.shape.get());
    object->setWorldTransform(PivotPose(body) * p.offset);
    object->setUserPointer(static_cast<Record*>(&p));
    object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                              btCollisionObject::CF_NO_CONTACT_RESPONSE);
    AddObject(*object);
    object->forceActivationState(DISABLE_DEACTIVATION);
    p.object = std::move(object);
    p.mode = Mode::Trigger;
    body.triggers.push_back(&p);
  }

  void Unplace(ColliderProxy& p) {
    switch (p.mode) {
      case Mode::Static:
        WakeAround(*p.object);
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
    p.invalid = false;
    Mirror(p);
  }

  void Mirror(const ColliderProxy& p) {
    watches[p.index] = {p.owner, p.gameObject, p.transform, p.version,
                        p.local, p.layer,      p.isTrigger, p.mode == Mode::Pending && !p.invalid};
  }

  void SyncCollider(ColliderProxy& p) {
    UpdateProxy(p);
    Mirror(p);
  }

  void UpdateProxy(ColliderProxy& p) {
    Collider& c = *p.owner;
    Transform& t = *p.transform;
    const bool moved = t.version() != p.version;
    const bool changed = c.isTrigger != p.isTrigger || p.gameObject->layer() != p.layer ||
                         !(c.localShape() == p.local);
    if (p.mode == Mode::Pending) {
      if (!p.invalid || moved || changed) Place(p);
      return;
    }
    if (!moved && !changed) return;
    if (changed || FindBody(c) != p.body) {
      Unplace(p);
      Place(p);
      return;
    }
    p.version = t.version();
    WorldShape shape;
    std::string problem;
    if (!c.GetWorldShape(shape, &problem)) {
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
          WakeAround(*p.object);
          p.object->setWorldTransform(pose);
          world.updateSingleAabb(p.object.get());
          WakeAround(*p.object);
        }
        break;
      case Mode::Trigger:
        p.offset = PivotPose(*p.body).inverse() * pose;
        p.object->setWorldTransform(pose);
        world.updateSingleAabb(p.object.get());
        break;
      case Mode::Child: {
        BodyProxy& body = *p.body;
        const btTransform offset = PivotPose(body).inverse() * pose;
        if (!Near(offset, p.offset)) {
          p.offset = offset;
          if (!body.compound) {  // the body's own shape: its centre of mass moves
            RebuildShape(body);
            break;
          }
          body.compound->updateChildTransform(p.childIndex, Shift(body).inverse() * offset, true);
          if (body.body->isInWorld()) world.updateSingleAabb(body.body.get());
        }
        break;
      }
      case Mode::Pending: break;
    }
  }

  // ---- bodies ----

  // Rebuilds the compound of the body's solids, its centre of mass, layers and mass.
  void RebuildShape(BodyProxy& b) {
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

  btVector3 Inertia(const BodyProxy& b) const {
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

  void ApplyMass(BodyProxy& b) {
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
  void ApplyDamping(BodyProxy& b) {
    auto convert = [&](float drag) {
      const float kept = std::max(0.0f, 1.0f - drag * lastStep);
      return kept <= 0.0f ? 1.0f : 1.0f - std::pow(kept, 1.0f / lastStep);
    };
    b.body->setDamping(convert(b.drag), convert(b.angularDrag));
    b.dampingStep = lastStep;
  }

  // Reads the body's fields; invalid ones are refused and the previous value kept.
  bool ReadFields(BodyProxy& b, float& mass, float& drag, float& angularDrag) {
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
    Report(rb, b.problem,
           problem.empty() ? problem : "Rigidbody on '" + rb.name() + "': " + problem);
    return problem.empty();
  }

  void SetPivot(BodyProxy& b, const btTransform& pivot) {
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
  void Moved(BodyProxy& b) {
    if (!b.triggers.empty()) {
      const btTransform pivot = PivotPose(b);
      for (ColliderProxy* p : b.triggers) p->object->setWorldTransform(pivot * p->offset);
    }
    if (!b.boxStale) {
      b.boxStale = true;
      stale.push_back(&b);
    }
  }

  void RefreshBox(BodyProxy& b) {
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
  void FitBox(btCollisionObject& o, const btVector3& ahead) {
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
  void RefreshBoxes() {
    for (BodyProxy* b : stale) RefreshBox(*b);
    stale.clear();
  }
  void RefreshBoxes(uint32_t mask, bool hitTriggers) {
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

  void UpdateTriggers(BodyProxy& b) {
    if (b.triggers.empty()) return;
    const btTransform pivot = PivotPose(b);
    for (ColliderProxy* p : b.triggers) {
      p->object->setWorldTransform(pivot * p->offset);
      world.updateSingleAabb(p->object.get());
    }
  }

  // Takes the Transform versions after we wrote them, so that only changes made by others
  // show up at the next sync. A collider that game code had already moved keeps its old
  // version. Reading the matrices clears their dirty state, without which a later change of
  // an ancestor would not move their versions on.
  void RecordVersions(BodyProxy& b, const std::vector<char>& current) {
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
        (void)ct.localToWorldMatrix();
      }
    }
  }

  std::vector<char>& CurrentFlags(const BodyProxy& b) {
    flags.clear();
    for (auto* list : {&b.solids, &b.triggers}) {
      for (const ColliderProxy* p : *list) {
        flags.push_back(p->transform->version() == p->version ? 1 : 0);
      }
    }
    return flags;
  }

  void WritePivotToTransform(BodyProxy& b, const btTransform& pivot) {
    const Vector3 pos = FromBt(pivot.getOrigin());
    const Quaternion rot = FromBt(pivot.getRotation());
    if (!Finite(pos) || !Finite(rot)) return;
    std::vector<char>& current = CurrentFlags(b);
    b.owner->transform().SetPositionAndRotation(pos, rot);
    RecordVersions(b, current);
  }

  void SyncBody(BodyProxy& b) {
    Rigidbody& rb = *b.owner;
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
        WritePivotToTransform(b, b.moveTarget);
      }
    }
  }

  // ---- step ----

  void SyncSettings() {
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

  void Sync() {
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

  static bool Mirrors(const ColliderWatch& w, const ColliderProxy& p) {
    return w.owner == p.owner && w.version == p.version && w.local == p.local &&
           w.layer == p.layer && w.isTrigger == p.isTrigger &&
           w.retry == (p.mode == Mode::Pending && !p.invalid);
  }

  void WriteBack() {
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

  TriggerPair MakePair(const ColliderProxy& x, const ColliderProxy& y) const {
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
  static void Notify(const Ref<Collider>& self, const Ref<GameObject>& body,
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

  static void Deliver(const TriggerPair& pair, bool enter) {
    if (!pair.a || !pair.b) return;
    Notify(pair.a, pair.aBody, pair.b, enter);
    Notify(pair.b, pair.bBody, pair.a, enter);
  }

  // Called by the dispatcher for each broadphase pair with a trigger side, at the poses the
  // step starts from. A pair Bullet would skip (both sides asleep or static) keeps the
  // overlaps it had.
  void TestTriggerPair(const btCollisionObject& a, const btCollisionObject& b, bool needed) {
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
  void SerialsOf(const btCollisionObject& object, std::vector<uint64_t>& out) const {
    out.clear();
    const Record* r = RecordOf(&object);
    if (r == nullptr) return;
    if (r->kind == Record::Kind::Collider) {
      out.push_back(static_cast<const ColliderProxy*>(r)->serial);
      return;
    }
    for (const ColliderProxy* p : static_cast<const BodyProxy*>(r)->solids)
      out.push_back(p->serial);
  }

  void KeepCarriedPairs() {
    std::vector<uint64_t> as, bs;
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

  void DispatchTriggers() {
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
    // once) or add new ones; work on copies and re-check each enter against the live set.
    const std::vector<TriggerPair> toExit = exits;
    const std::vector<TriggerPair> toEnter = enters;
    for (const TriggerPair& pair : toExit) Deliver(pair, false);
    for (const TriggerPair& pair : toEnter) {
      if (std::binary_search(pairs.begin(), pairs.end(), pair)) Deliver(pair, true);
    }
  }

  void ExitPairsOf(uint64_t serial) {
    std::vector<TriggerPair> gone;
    std::erase_if(pairs, [&](const TriggerPair& pair) {
      if (pair.lo != serial && pair.hi != serial) return false;
      gone.push_back(pair);
      return true;
    });
    for (const TriggerPair& pair : gone) Deliver(pair, false);
  }

  // ---- queries ----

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
                   const Vector3& dir, float length) {
    hit.distance = r.fraction * length;
    hit.point = origin + dir * hit.distance;
    const float n = r.normal.length();
    hit.normal = n > 1e-12f ? FromBt(r.normal / n) : -dir;
    hit.collider = r.collider->owner;
    hit.isTrigger = r.collider->isTrigger;
  }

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

  // Whether the query capsule (segment p..q, radius r) touches the convex `shape` at `t`, in
  // closed form for the shapes colliders are made of.
  static bool QueryTouches(const btVector3& p, const btVector3& q, float r,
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
  void Overlap(const Vector3& start, const Vector3& end, float radius, uint32_t mask,
               bool hitTriggers, bool stopAtFirst, std::vector<const ColliderProxy*>& out) {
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
  void AutoSync() {
    if (detail::Settings().autoSyncTransforms) {
      Sync();
      return;
    }
    if (!fresh.empty()) ++epoch;
    for (std::size_t i = 0; i < fresh.size(); ++i) SyncCollider(*fresh[i]);
  }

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
  std::vector<BodyProxy*> stale;   // bodies whose broadphase boxes are behind their poses
  std::vector<TriggerPair> pairs;  // overlaps as of the last step, sorted
  std::vector<TriggerPair> found, exits, enters;  // found: filled during the step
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
  std::vector<char> flags;
  std::vector<std::string> badQueries;
  uint64_t nextSerial = 1;
  uint64_t steps = 0;
  Vector3 gravity{0.0f};
  uint64_t matrixVersion = 0;
  float lastStep = 0.02f;
  bool closing = false;
};

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(Scene& /*scene*/) : impl_(std::make_unique<Impl>(*this)) {}
PhysicsWorld::~PhysicsWorld() = default;

detail::ColliderProxy* PhysicsWorld::ProxyOf(const Collider& c) { return c.proxy_; }
detail::BodyProxy* PhysicsWorld::ProxyOf(const Rigidbody& b) { return b.proxy_; }
const PhysicsWorld* PhysicsWorld::WorldOf(const Rigidbody& b) { return b.world_; }
void PhysicsWorld::SetProxy(Collider& c, PhysicsWorld* world, detail::ColliderProxy* proxy) {
  c.world_ = world;
  c.proxy_ = proxy;
}
void PhysicsWorld::SetProxy(Rigidbody& b, PhysicsWorld* world, detail::BodyProxy* proxy) {
  b.world_ = world;
  b.proxy_ = proxy;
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
  m.Unplace(*p);
  std::erase(m.fresh, p);
  SetProxy(collider, nullptr, nullptr);
  const uint64_t serial = p->serial;
  const std::size_t index = p->index;
  std::swap(m.colliders[index], m.colliders.back());
  std::swap(m.watches[index], m.watches.back());
  m.colliders[index]->index = index;
  m.colliders.pop_back();  // deletes p
  m.watches.pop_back();
  if (notify && !m.closing) {
    m.ExitPairsOf(serial);
  } else {
    std::erase_if(m.pairs,
                  [&](const TriggerPair& pair) { return pair.lo == serial || pair.hi == serial; });
  }
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider& collider) const {
  const detail::ColliderProxy* p = collider.proxy_;
  return p != nullptr && p->body != nullptr ? p->body->owner : nullptr;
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

void PhysicsWorld::CollectDebugLines(std::vector<DebugLine>& out) {
  Impl& m = *impl_;
  m.AutoSync();
  m.RefreshBoxes();
  LineCollector drawer(out);
  m.world.setDebugDrawer(&drawer);
  const btVector3 staticColor(0.6f, 0.6f, 0.6f), triggerColor(0.2f, 0.9f, 0.3f),
      dynamicColor(1.0f, 0.6f, 0.1f), sleepingColor(0.5f, 0.4f, 0.2f),
      kinematicColor(0.3f, 0.6f, 1.0f);
  for (const auto& c : m.colliders) {
    if (!c->object) continue;
    m.world.debugDrawObject(c->object->getWorldTransform(), c->object->getCollisionShape(),
                            c->isTrigger ? triggerColor : staticColor);
  }
  for (const auto& b : m.bodies) {
    if (b->solids.empty()) continue;
    const btVector3& color = b->kinematic                                       ? kinematicColor
                             : b->body->getActivationState() == ISLAND_SLEEPING ? sleepingColor
                                                                                : dynamicColor;
    m.world.debugDrawObject(b->body->getWorldTransform(), b->body->getCollisionShape(), color);
  }
  m.world.setDebugDrawer(nullptr);
}

void PhysicsWorld::ReportBadQuery(const char* query) {
  auto& reported = impl_->badQueries;
  if (std::find(reported.begin(), reported.end(), std::string(query)) != reported.end()) return;
  reported.emplace_back(query);
  Log::Error(std::string("Physics.") + query +
             ": non-finite or negative input; the query finds nothing (reported once)");
}

int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->colliders.size()); }
int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }
uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }

}  // namespace engine
