#pragma once
// Exact distances between the cores of the physics shapes, used by the world's overlap tests
// (trigger pairs, CheckSphere / CheckCapsule / Overlap*) in place of an iterative GJK. A
// sphere's core is a point, a capsule's its axis segment, a box's the box itself.
//
//   // segment p..q against a box centred at the origin, axis-aligned, half sizes h:
//   float d2 = engine::detail::SegmentBoxDistance2(p, q, h);   // 0 when they meet

#include "engine/math/Types.h"

namespace engine::detail {

// Squared distance between segment [p, q] (a point when p == q) and the box |x_i| <= h_i, in
// the box's frame.
float SegmentBoxDistance2(const Vector3& p, const Vector3& q, const Vector3& halfExtents);

}  // namespace engine::detail
