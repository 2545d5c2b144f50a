#pragma once
// Exact distances between the cores of the physics shapes, used by the world's overlap tests
// (trigger pairs, CheckSphere / CheckCapsule / Overlap*) in place of an iterative GJK. A
// sphere's core is a point, a capsule's its axis segment, a box's the box itself.
//
//   // segment p..q against a box centred at the origin, axis-aligned, half sizes h:
//   float d2 = engine::detail::SegmentBoxDistance2(p, q, h);   // 0 when they meet

#include "engine/math/Types.h"
#include "engine/physics/Collider.h"

namespace engine::detail {

// Squared distance between segment [p, q] (a point when p == q) and the box |x_i| <= h_i, in
// the box's frame. `at` gets the segment's closest point as a fraction from p to q (0 or the
// start of the part inside the box when they meet).
float SegmentBoxDistance2(const Vector3& p, const Vector3& q, const Vector3& halfExtents,
                          float* at = nullptr);

// One contact of a capsule against a box as the world's narrowphase makes it: `closedForm` the
// segment-to-box algorithm the world registers, otherwise Bullet's GJK. `normal` points from
// the box toward the capsule, `point` is on the box's surface, `depth` negative when they
// overlap. For tests comparing the two.
struct ContactSample {
  bool found = false;
  Vector3 normal{0.0f};
  Vector3 point{0.0f};
  float depth = 0.0f;
};
ContactSample CapsuleBoxContact(const WorldShape& capsule, const WorldShape& box, bool closedForm);

}  // namespace engine::detail
