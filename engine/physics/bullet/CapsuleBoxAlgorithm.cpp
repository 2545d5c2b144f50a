/*
 * Builds capsule-box contacts from the closest points of the capsule's axis segment and the box
 * core, and turns to a GJK fallback when the two are nearly touching. Register installs one create
 * function per body order; the dispatcher then uses them to construct an algorithm for a pair. The
 * constructor obtains the contact manifold, processCollision fills it on each run, and the
 * destructor gives it back. CapsuleBoxContact drives the same path for a single pair, with a
 * dispatcher of its own.
 */
#include "engine/physics/bullet/CapsuleBoxAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/ShapeDistance.h"

namespace engine::detail {
namespace {

// Core distances below this are left to GJK and EPA: the closest points no longer give a
// direction to push apart along.
constexpr float kMinCoreDistance = 1e-3f;

Vector3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }

// One solver is shared by every fallback algorithm. They keep a pointer to it, so it has to
// outlive them.
btGjkEpaPenetrationDepthSolver& PenetrationSolver() {
  static btGjkEpaPenetrationDepthSolver solver;  // stateless
  return solver;
}

}  // namespace

CapsuleBoxAlgorithm::CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                         const btCollisionObjectWrapper* body0,
                                         const btCollisionObjectWrapper* body1, bool swapped)
    : btActivatingCollisionAlgorithm(ci, body0, body1), swapped_(swapped) {
  // Undoes the swap, so the manifold is requested as capsule first, box second in either order.
  // The normal computed in processCollision relies on this: Bullet reads it as pointing from the
  // manifold's second body to its first.
  const btCollisionObject* capsule = (swapped ? body1 : body0)->getCollisionObject();
  const btCollisionObject* box = (swapped ? body0 : body1)->getCollisionObject();
  // A pair that must not collide gets no manifold, and processCollision then returns at once.
  if (m_dispatcher->needsCollision(capsule, box)) {
    manifold_ = m_dispatcher->getNewManifold(capsule, box);
    ownManifold_ = true;
  }
}

CapsuleBoxAlgorithm::~CapsuleBoxAlgorithm() {
  if (fallback_ != nullptr) {
    // The fallback was made by placement new in dispatcher memory, so it needs an explicit
    // destructor call and then a return of its block. It works on this object's manifold without
    // owning it, so the manifold is released once, below.
    fallback_->~btConvexConvexAlgorithm();
    m_dispatcher->freeCollisionAlgorithm(fallback_);
  }
  if (ownManifold_ && manifold_ != nullptr) m_dispatcher->releaseManifold(manifold_);
}

void CapsuleBoxAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
  if (manifold_ != nullptr && ownManifold_) manifolds.push_back(manifold_);
}

void CapsuleBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                           const btCollisionObjectWrapper* body1,
                                           const btDispatcherInfo& info, btManifoldResult* result) {
  if (manifold_ == nullptr) return;
  const btCollisionObjectWrapper* capsuleWrap = swapped_ ? body1 : body0;
  const btCollisionObjectWrapper* boxWrap = swapped_ ? body0 : body1;
  const auto* capsule = static_cast<const btCapsuleShape*>(capsuleWrap->getCollisionShape());
  const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
  result->setPersistentManifold(manifold_);

  const btTransform& tc = capsuleWrap->getWorldTransform();
  const btTransform& tb = boxWrap->getWorldTransform();
  btVector3 axis(0, 0, 0);
  // The half height leaves out the round caps, so the segment joins the two cap centres. An
  // upright capsule at height 2 with half height 0.5 gives a segment from 1.5 to 2.5.
  axis[capsule->getUpAxis()] = capsule->getHalfHeight();
  const btVector3 d = tc.getBasis() * axis;
  // Both ends go into the box's frame, where the box is centred at the origin and axis-aligned as
  // SegmentBoxDistance2 requires.
  const Vector3 p = ToVec(tb.invXform(tc.getOrigin() - d));
  const Vector3 q = ToVec(tb.invXform(tc.getOrigin() + d));
  // The core excludes the collision margin, which is added back along with the radius below.
  const Vector3 h = ToVec(box->getHalfExtentsWithoutMargin());
  float at = 0.0f;
  const float d2 = SegmentBoxDistance2(p, q, h, &at);
  // Both sides are squared, so the limit on `d2` is 1e-6 and no root is needed yet.
  if (d2 < kMinCoreDistance * kMinCoreDistance) {
    if (fallback_ == nullptr) {
      btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 0);
      ci.m_manifold = manifold_;
      void* mem = m_dispatcher->allocateCollisionAlgorithm(sizeof(btConvexConvexAlgorithm));
      fallback_ = new (mem)
          btConvexConvexAlgorithm(manifold_, ci, body0, body1, &PenetrationSolver(), 0, 3);
    }
    fallback_->processCollision(body0, body1, info, result);
  } else {
    const float radius = capsule->getRadius(), margin = box->getMargin();
    // Contacts are also made slightly before the surfaces touch, up to the breaking threshold.
    // With radius 0.5, margin 0.04 and threshold 0.02 the reach is 0.56: a core distance of 0.55
    // gives a gap of 0.01, and 0.5 gives a depth of -0.04.
    const float reach = radius + margin + manifold_->getContactBreakingThreshold();
    if (d2 <= reach * reach) {
      // At least about 1e-3 in this branch, so the division for the normal is well defined.
      const float distance = std::sqrt(d2);
      const Vector3 onAxis = p + (q - p) * at;
      // Clamping to the half sizes gives the point of the box core nearest to `onAxis`.
      const Vector3 onBox = glm::clamp(onAxis, -h, h);
      const btVector3 normal = tb.getBasis() * ToBt((onAxis - onBox) / distance);
      // Moves the point from the core out to the rounded surface of the box.
      const btVector3 point = tb(ToBt(onBox)) + normal * margin;
      result->addContactPoint(normal, point, distance - radius - margin);
    }
  }
  // Updates the kept points to the current poses and drops those that have drifted apart, even
  // when this run added none.
  if (ownManifold_) result->refreshContactPoints();
}

btCollisionAlgorithm* CapsuleBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
  // The memory must come from the dispatcher, because that is where Bullet returns it when the
  // pair ends.
  void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxAlgorithm));
  return new (mem) CapsuleBoxAlgorithm(ci, body0, body1, m_swapped);
}

void CapsuleBoxAlgorithm::Register(btCollisionDispatcher& dispatcher) {
  // Static because the dispatcher stores only the pointers it is given.
  static CreateFunc capsuleBox;
  static CreateFunc boxCapsule = [] {
    CreateFunc f;
    f.m_swapped = true;
    return f;
  }();
  dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleBox);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &boxCapsule);
}

ContactSample CapsuleBoxContact(const WorldShape& capsule, const WorldShape& box, bool closedForm) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  // Has to come before findAlgorithm, which picks the create function registered at that moment.
  if (closedForm) CapsuleBoxAlgorithm::Register(dispatcher);
  const auto capsuleShape = MakeShape(capsule);
  const auto boxShape = MakeShape(box);
  btCollisionObject a, b;
  a.setCollisionShape(capsuleShape.get());
  b.setCollisionShape(boxShape.get());
  a.setWorldTransform(btTransform(
      btQuaternion(capsule.rotation.x, capsule.rotation.y, capsule.rotation.z, capsule.rotation.w),
      ToBt(capsule.center)));
  b.setWorldTransform(
      btTransform(btQuaternion(box.rotation.x, box.rotation.y, box.rotation.z, box.rotation.w),
                  ToBt(box.center)));
  const btCollisionObjectWrapper wa(nullptr, a.getCollisionShape(), &a, a.getWorldTransform(), -1,
                                    -1);
  const btCollisionObjectWrapper wb(nullptr, b.getCollisionShape(), &b, b.getWorldTransform(), -1,
                                    -1);
  btCollisionAlgorithm* algorithm =
      dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS);
  btManifoldResult result(&wa, &wb);
  btDispatcherInfo info;
  algorithm->processCollision(&wa, &wb, info, &result);
  ContactSample sample;
  // A manifold can exist with no points in it, so `found` stays false unless a contact was really
  // made.
  if (dispatcher.getNumManifolds() > 0) {
    const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(0);
    if (m.getNumContacts() > 0) {
      const btManifoldPoint& pt = m.getContactPoint(0);
      // Bullet gives the normal on the manifold's second body. If that is the box, normal and
      // point are taken as they are; otherwise the normal is negated and the point on the first
      // body is used.
      const bool boxIsB = m.getBody1() == &b;
      sample.found = true;
      sample.depth = pt.getDistance();
      sample.normal = ToVec(boxIsB ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB);
      sample.point = ToVec(boxIsB ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA());
    }
  }
  // Runs after the sample is copied, since the destructor releases the manifold, and before the
  // local dispatcher goes away.
  algorithm->~btCollisionAlgorithm();
  dispatcher.freeCollisionAlgorithm(algorithm);
  return sample;
}

}  // namespace engine::detail
