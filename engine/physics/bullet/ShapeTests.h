// Overlap and distance tests between the convex shapes colliders are made of, shared by the
// trigger tests of a step and the overlap queries: closed forms for spheres, capsules and boxes
// against those, GJK for the rest.

#pragma once

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/math/Types.h"
#include "engine/physics/ShapeDistance.h"
#include "engine/physics/bullet/BulletMath.h"

namespace engine {
namespace bullet {

// The core of a sphere (a point: both ends equal) or a capsule (its axis), in world space.
inline bool CoreSegment(const btConvexShape& s, const btTransform& t, btVector3& p, btVector3& q) {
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
inline float SegmentDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2,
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
inline float BoxDistance2(const btVector3& p, const btVector3& q, const btBoxShape& box,
                          const btTransform& t) {
  const btVector3 lp = t.invXform(p), lq = t.invXform(q);
  const btVector3& h = box.getHalfExtentsWithoutMargin();
  return detail::SegmentBoxDistance2(FromBt(lp), FromBt(lq), FromBt(h));
}

// Distance between the cores of two convex shapes: closed forms for spheres and capsules
// against each other and against boxes, GJK for the rest (negative when it finds the
// cores overlapping). False when GJK fails.
inline bool CoreDistance(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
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
inline bool ConvexOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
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

}  // namespace bullet
}  // namespace engine
