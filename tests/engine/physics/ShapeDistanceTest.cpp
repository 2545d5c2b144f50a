// Closed-form segment-to-box distances against a dense sampling of the segment (the distance
// of a point to a box is exact), and a few cases worked by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/math/Quat.h"
#include "engine/physics/ShapeDistance.h"

namespace {

using engine::Vector3;
using engine::detail::SegmentBoxDistance2;

// Squared distance from p to an axis-aligned box centred on the origin with half extents h.
// Clamping at zero drops every axis on which p lies between the faces, so an inside point gives 0.
// For p (2, 1.5, 3) and h (1, 0.5, 2), out is (1, 1, 1) and the result 3.
float PointBox2(const Vector3& p, const Vector3& h) {
  const Vector3 out = glm::max(glm::abs(p) - h, Vector3(0.0f));
  return glm::dot(out, out);
}

// The sampled minimum, refined around the best sample by a ternary search (f is convex).
float SampledSegmentBox2(const Vector3& p, const Vector3& q, const Vector3& h) {
  auto f = [&](float s) { return PointBox2(p + (q - p) * s, h); };
  constexpr int kSamples = 2000;
  int best = 0;
  for (int i = 1; i <= kSamples; ++i) {
    if (f(static_cast<float>(i) / kSamples) < f(static_cast<float>(best) / kSamples)) best = i;
  }
  // With f convex, the minimum lies within one sample of the best one. The clamps keep s on the
  // segment when the best sample is an end.
  float lo = std::max(0.0f, (best - 1.0f) / kSamples),
        hi = std::min(1.0f, (best + 1.0f) / kSamples);
  for (int i = 0; i < 60; ++i) {
    // Each pass drops the outer third on the worse side. On a tie the low end moves, which is fine
    // because the minimum then lies between a and b.
    const float a = lo + (hi - lo) / 3.0f, b = hi - (hi - lo) / 3.0f;
    (f(a) < f(b) ? hi : lo) = f(a) < f(b) ? b : a;
  }
  // lo only creeps towards the upper end of its bracket, so f(1) is needed for a minimum exactly
  // at q.
  return std::min({f(lo), f(0.0f), f(1.0f)});
}

TEST(ShapeDistanceTest, SegmentToBoxCasesByHand) {
  // The half extents differ per axis, so mixing up two axes changes the answers. For the
  // horizontal edge case, the segment runs along x + y = 2.5 and the edge is at (1, 0.5), which
  // leaves a gap of 1 / sqrt(2) = sqrt(0.5).
  const Vector3 h(1.0f, 0.5f, 2.0f);
  struct Case {
    const char* what;
    Vector3 p, q;
    float distance;
  } cases[] = {
      {"point above the top face", {0.3f, 1.5f, 0.1f}, {0.3f, 1.5f, 0.1f}, 1.0f},
      {"point off a corner", {2, 1.5f, 3}, {2, 1.5f, 3}, std::sqrt(3.0f)},
      {"point inside", {0.2f, 0.1f, -1}, {0.2f, 0.1f, -1}, 0.0f},
      {"segment parallel to the top face", {-3, 0.8f, 0}, {3, 0.8f, 0}, 0.3f},
      {"segment through the box", {-3, 0, 0}, {3, 0.2f, 1}, 0.0f},
      {"vertical probe ending above the face", {0, 3, 0}, {0, 0.75f, 0}, 0.25f},
      {"vertical probe beside the box", {1.5f, 3, 0}, {1.5f, -3, 0}, 0.5f},
      {"segment passing a vertical edge diagonally", {2, 0, -3}, {-1, 0, -6}, std::sqrt(2.0f)},
      {"segment passing a horizontal edge", {0, 2.5f, 0}, {2.5f, 0, 0}, std::sqrt(0.5f)},
      {"segment beyond an end face, touching its edge", {0, 1.5f, 3}, {2, -0.5f, 3}, 1.0f},
  };
  for (const Case& c : cases) {
    // The root is taken first so that the tolerance is a length rather than a squared length.
    EXPECT_NEAR(std::sqrt(SegmentBoxDistance2(c.p, c.q, h)), c.distance, 1e-5f) << c.what;
    // Swapping the ends must not matter, though it flips the direction and the parameter of the
    // closest point.
    EXPECT_NEAR(std::sqrt(SegmentBoxDistance2(c.q, c.p, h)), c.distance, 1e-5f)
        << c.what << ", reversed";
  }
}

TEST(ShapeDistanceTest, SegmentToBoxMatchesSampling) {
  // The fixed seed repeats the cases for one toolchain. The distribution's mapping and the order
  // in which constructor arguments draw numbers can differ between toolchains, so a case number
  // means little across them.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> coord(-4.0f, 4.0f), size(0.05f, 2.5f), unit(0.0f, 1.0f);
  for (int i = 0; i < 400; ++i) {
    const Vector3 h(size(rng), size(rng), size(rng));
    const Vector3 p(coord(rng), coord(rng), coord(rng));
    Vector3 q(coord(rng), coord(rng), coord(rng));
    // Later overrides win: case 35 is a vertical probe, not a point, and case 0 ends up nearly a
    // point.
    if (i % 5 == 0) q = p;                                      // points
    if (i % 7 == 0) q = Vector3(p.x, coord(rng), p.z);          // vertical probes
    if (i % 11 == 0) q = p + Vector3(0, 0, 1e-4f * unit(rng));  // nearly a point
    const float expected = std::sqrt(SampledSegmentBox2(p, q, h));
    const float got = std::sqrt(SegmentBoxDistance2(p, q, h));
    EXPECT_NEAR(got, expected, 1e-4f) << "case " << i;
    // Every sample is a real point of the segment, so the sampled minimum can only be too high.
    // That allows a tighter bound on this side than the one above.
    EXPECT_LE(got, expected + 1e-5f) << "case " << i << ": never above a sampled point's";
  }
}

}  // namespace

namespace {

// halfHeight covers the core axis without the round ends: an upright capsule reaches 0.4 + 0.35 =
// 0.75 below its centre, hence the 0.75 in the resting case.
engine::WorldShape CapsuleAt(const Vector3& center, const engine::Quaternion& rotation) {
  engine::WorldShape s;
  s.type = engine::ColliderType::Capsule;
  s.center = center;
  s.rotation = rotation;
  s.radius = 0.35f;
  s.halfHeight = 0.4f;
  return s;
}

engine::WorldShape BoxAt(const Vector3& center, const engine::Quaternion& rotation,
                         const Vector3& half) {
  engine::WorldShape s;
  s.type = engine::ColliderType::Box;
  s.center = center;
  s.rotation = rotation;
  s.halfExtents = half;
  return s;
}

// The runner's capsule against ground slabs, laid planks and thrown planks at the poses a race
// puts them in: resting, sinking a little, touching a side or an edge, tilted, far from the
// origin. The closed form must give the contact GJK gives.
TEST(ShapeDistanceTest, CapsuleBoxContactsMatchGjk) {
  using engine::Quat::Euler;
  const engine::Quaternion upright(1, 0, 0, 0);
  // Half extents, so the slab measures 20 x 1 x 9.
  const Vector3 slab(10, 0.5f, 4.5f), plank(0.7f, 0.1f, 0.375f), thrown(0.5f, 0.06f, 0.225f);
  // Added to both shapes of a case, it leaves their relative pose alone and only costs float
  // precision.
  const Vector3 far(35.0f, 0.0f, 180.0f);
  struct Case {
    const char* what;
    engine::WorldShape capsule, box;
  } cases[] = {
      {"resting on a slab", CapsuleAt(far + Vector3(1, 0.75f, 2), upright),
       BoxAt(far + Vector3(0, -0.5f, 0), upright, slab)},
      {"sunk 2 cm into a slab", CapsuleAt(far + Vector3(1, 0.73f, 2), upright),
       BoxAt(far + Vector3(0, -0.5f, 0), upright, slab)},
      {"hovering 1 cm above a plank", CapsuleAt(far + Vector3(0.2f, 0.76f, 0.1f), upright),
       BoxAt(far + Vector3(0, -0.1f, 0), upright, plank)},
      {"against a ledge's side", CapsuleAt(Vector3(10.33f, 1.0f, 0), upright),
       BoxAt(Vector3(0, 0.5f, 0), upright, slab)},
      {"on a plank's edge", CapsuleAt(Vector3(0.9f, 0.72f, 0), upright),
       BoxAt(Vector3(0, -0.1f, 0), upright, plank)},
      {"on a turned plank", CapsuleAt(far + Vector3(0.3f, 0.74f, 0.2f), upright),
       BoxAt(far + Vector3(0, -0.1f, 0), Euler(0, 37, 0), plank)},
      {"on a tilted thrown plank", CapsuleAt(Vector3(0.1f, 0.8f, 0), upright),
       BoxAt(Vector3(0, 0.0f, 0), Euler(12, 20, 5), thrown)},
      {"capsule tilted over a corner", CapsuleAt(Vector3(0.8f, 0.75f, 0.45f), Euler(20, 0, 15)),
       BoxAt(Vector3(0, -0.1f, 0), upright, plank)},
      {"lying across a plank", CapsuleAt(Vector3(0, 0.37f, 0), Euler(0, 0, 90)),
       BoxAt(Vector3(0, -0.1f, 0), upright, plank)},
      {"out of reach", CapsuleAt(Vector3(0, 1.2f, 0), upright),
       BoxAt(Vector3(0, -0.1f, 0), upright, plank)},
      {"axis inside the box's core", CapsuleAt(Vector3(0, 0.3f, 0), upright),
       BoxAt(Vector3(0, -0.5f, 0), upright, slab)},
  };
  for (const Case& c : cases) {
    // The last argument selects the method: false for the GJK reference, true for the closed form.
    const auto gjk = engine::detail::CapsuleBoxContact(c.capsule, c.box, false);
    const auto closed = engine::detail::CapsuleBoxContact(c.capsule, c.box, true);
    // An assertion that stops the test, since the fields below are comparable only when both
    // methods agree that there is a contact.
    ASSERT_EQ(closed.found, gjk.found) << c.what;
    if (!gjk.found) continue;
    EXPECT_NEAR(closed.depth, gjk.depth, 2e-3f) << c.what;
    // For unit normals this allows about 2.5 degrees between them, and a flipped normal fails with
    // a dot product near -1.
    EXPECT_GT(glm::dot(closed.normal, gjk.normal), 0.999f) << c.what;
    // Where the closest points are not unique (an axis parallel to a face) GJK picks any.
    const Vector3 between = closed.point - gjk.point;
    EXPECT_LT(std::abs(glm::dot(between, gjk.normal)), 2e-3f) << c.what << ": on the same plane";
  }
}

}  // namespace
