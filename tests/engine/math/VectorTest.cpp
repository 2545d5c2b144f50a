/*
 * Checks the vector helpers against small hand-worked cases, mostly 3-4-5 triangles, so that
 * lengths come out round. Near comparisons cover computed results, and exact ones cover the cases
 * where an input, the target or zero must be returned untouched. The damping tests reuse the
 * scalar spring's numbers to show that the vector forms follow the same formula, and they too
 * carry a velocity from call to call. Zero-length inputs recur throughout, since a careless
 * division there would give NaN.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Vector.h"
#include "tests/engine/math/MathTestUtil.h"

namespace engine {
namespace {

using test::VecNear;

constexpr float kHalfSqrt2 = 0.70710678f;

TEST(Vec3Test, MoveTowardsStepsAlongTheLineAndLandsExactly) {
  const Vector3 from(0, 0, 0);
  const Vector3 to(3, 4, 0);  // 5 away
  EXPECT_TRUE(VecNear(Vec3::MoveTowards(from, to, 2.5f), Vector3(1.5f, 2.0f, 0)));
  EXPECT_EQ(Vec3::MoveTowards(from, to, 5.0f), to);
  EXPECT_EQ(Vec3::MoveTowards(from, to, 100.0f), to);
  // Distance and step are both zero, so a direction worked out as offset over distance would be 0
  // / 0.
  EXPECT_EQ(Vec3::MoveTowards(to, to, 0.0f), to);
  // A negative step moves back along the same line: -5 / 5 = -1 times (3, 4, 0).
  EXPECT_TRUE(VecNear(Vec3::MoveTowards(from, to, -5.0f), Vector3(-3, -4, 0)));
}

TEST(Vec3Test, LerpClampsAndLerpUnclampedExtrapolates) {
  const Vector3 a(0, 0, 0);
  const Vector3 b(2, 4, -6);
  EXPECT_TRUE(VecNear(Vec3::Lerp(a, b, 0.5f), Vector3(1, 2, -3)));
  EXPECT_TRUE(VecNear(Vec3::Lerp(a, b, 2.0f), b));
  EXPECT_TRUE(VecNear(Vec3::Lerp(a, b, -1.0f), a));
  EXPECT_TRUE(VecNear(Vec3::LerpUnclamped(a, b, 2.0f), Vector3(4, 8, -12)));
}

TEST(Vec3Test, SmoothDampMatchesTheScalarSpringAndClampsTheLength) {
  // Same numbers as the scalar first step (see MathfTest): 0 -> 10 gives 0.1726341.
  Vector3 velocity(0.0f);
  EXPECT_TRUE(VecNear(Vec3::SmoothDamp(Vector3(0), Vector3(10, 0, 0), velocity, 1.0f, 0.1f),
                      Vector3(0.1726341f, 0, 0)));
  // A target 50 away along (0.6, 0.8, 0) with maxSpeed 5: the length is clamped, not each
  // axis, so the step is the scalar 0.0863170 along that direction.
  velocity = Vector3(0.0f);
  // The offset is cut to maxSpeed * smoothTime = 5, which is (3, 4, 0). Clamping each axis by
  // itself would give (5, 5, 0) and bend the path to 45 degrees.
  EXPECT_TRUE(VecNear(Vec3::SmoothDamp(Vector3(0), Vector3(30, 40, 0), velocity, 1.0f, 5.0f, 0.1f),
                      Vector3(0.0863170f * 0.6f, 0.0863170f * 0.8f, 0)));
}

TEST(Vec3Test, SmoothDampConvergesWithoutOvershoot) {
  const Vector3 target(4, -2, 1);
  Vector3 value(0.0f);
  Vector3 velocity(0.0f);
  // 240 frames are 4 s, or 16 smooth times. The dot checked below starts at -21, minus the squared
  // length of the target, and climbs towards 0; a positive value means the target was passed.
  for (int frame = 0; frame < 240; ++frame) {
    value = Vec3::SmoothDamp(value, target, velocity, 0.25f, 1.0f / 60.0f);
    // Every step stays on the near side of the target along the approach direction.
    ASSERT_LE(glm::dot(value - target, target), 1e-6f) << "frame " << frame;
  }
  EXPECT_TRUE(VecNear(value, target, 1e-3f));
}

TEST(Vec3Test, Angle) {
  struct Case {
    Vector3 from, to;
    float degrees;
  };
  // Length plays no part, and a zero vector gives 0. In the last row the cosine is about 1 -
  // 1.5e-8, which a float rounds to 1, so an acos of it would give 0 and miss the 0.01.
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 0}, 90.0f},
      {{1, 0, 0}, {-1, 0, 0}, 180.0f},
      {{1, 0, 0}, {1, 1, 0}, 45.0f},
      {{1, 0, 0}, {1, std::sqrt(3.0f), 0}, 60.0f},
      {{2, 0, 0}, {3, 0, 0}, 0.0f},
      {{0, 0, 0}, {0, 1, 0}, 0.0f},
      // Small angles stay precise: tan(0.01 deg) = 1.745329e-4.
      {{1, 0, 0}, {1, 1.745329e-4f, 0}, 0.01f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Vec3::Angle(c.from, c.to), c.degrees, 1e-4f)
        << test::ToString(c.from) << " -> " << test::ToString(c.to);
  }
}

// The axis decides the sign alone: forward cross right points up, so a right turn is positive
// about up and negative about down. The size is the full angle between the vectors, not the 45
// degrees seen after flattening (1, 1, 1) onto the ground.
TEST(Vec3Test, SignedAngleIsPositiveForARightTurnAboutUp) {
  const Vector3 up = Vector3Up();
  EXPECT_NEAR(Vec3::SignedAngle(Vector3Forward(), Vector3Right(), up), 90.0f, 1e-4f);
  EXPECT_NEAR(Vec3::SignedAngle(Vector3Forward(), Vector3Left(), up), -90.0f, 1e-4f);
  EXPECT_NEAR(Vec3::SignedAngle(Vector3Forward(), Vector3Right(), Vector3Down()), -90.0f, 1e-4f);
  // Vectors off the plane of the axis: forward to (1, 1, 1) turns right, by acos(1/sqrt 3).
  EXPECT_NEAR(Vec3::SignedAngle(Vector3Forward(), Vector3(1, 1, 1), up), 54.735610f, 1e-3f);
}

TEST(Vec3Test, Projections) {
  const Vector3 v(1, 2, 3);
  EXPECT_TRUE(VecNear(Vec3::ProjectOnPlane(v, Vector3Up()), Vector3(1, 0, 3)));
  // The normal need not be unit length: the dot is 4 and the squared length 4, so v loses 1 * (0,
  // 2, 0).
  EXPECT_TRUE(VecNear(Vec3::ProjectOnPlane(v, Vector3(0, 2, 0)), Vector3(1, 0, 3)));
  // Normal (1, 1, 0): dot 3, squared length 2, so subtract 1.5 * (1, 1, 0).
  EXPECT_TRUE(VecNear(Vec3::ProjectOnPlane(v, Vector3(1, 1, 0)), Vector3(-0.5f, 0.5f, 3)));
  // With no normal there is nothing to remove, and dividing by its squared length must be avoided.
  EXPECT_TRUE(VecNear(Vec3::ProjectOnPlane(v, Vector3(0)), v));

  EXPECT_TRUE(VecNear(Vec3::Project(v, Vector3(0, 0, 5)), Vector3(0, 0, 3)));
  // The two projections add up to the input: (1.5, 1.5, 0) + (-0.5, 0.5, 3) = (1, 2, 3).
  EXPECT_TRUE(VecNear(Vec3::Project(v, Vector3(1, 1, 0)), Vector3(1.5f, 1.5f, 0)));
  EXPECT_TRUE(VecNear(Vec3::Project(v, Vector3(0)), Vector3(0)));
}

TEST(Vec3Test, ClampMagnitudeAndNormalized) {
  EXPECT_TRUE(VecNear(Vec3::ClampMagnitude(Vector3(3, 4, 0), 2.5f), Vector3(1.5f, 2, 0)));
  // A vector within the limit comes back unchanged; scaling it down and up again could cost the
  // last bit.
  EXPECT_EQ(Vec3::ClampMagnitude(Vector3(3, 4, 0), 10.0f), Vector3(3, 4, 0));

  EXPECT_TRUE(VecNear(Vec3::Normalized(Vector3(0, 3, 4)), Vector3(0, 0.6f, 0.8f)));
  // Lengths this small count as zero, so noise is not blown up into a full unit direction.
  EXPECT_EQ(Vec3::Normalized(Vector3(1e-6f, 0, 0)), Vector3(0));
  EXPECT_EQ(Vec3::Normalized(Vector3(0)), Vector3(0));
}

TEST(Vec3Test, DistanceAndScale) {
  EXPECT_FLOAT_EQ(Vec3::Distance(Vector3(1, 2, 3), Vector3(4, 6, 3)), 5.0f);
  EXPECT_EQ(Vec3::Scale(Vector3(1, 2, 3), Vector3(2, 0.5f, -1)), Vector3(2, 1, -3));
}

TEST(Vec3Test, SlerpTurnsTheDirectionAndLerpsTheLength) {
  EXPECT_TRUE(VecNear(Vec3::Slerp(Vector3(1, 0, 0), Vector3(0, 1, 0), 0.5f),
                      Vector3(kHalfSqrt2, kHalfSqrt2, 0)));
  // Lengths 2 and 4 give 3 at the midpoint, at 45 degrees.
  EXPECT_TRUE(VecNear(Vec3::Slerp(Vector3(2, 0, 0), Vector3(0, 4, 0), 0.5f),
                      Vector3(3 * kHalfSqrt2, 3 * kHalfSqrt2, 0)));
  // t is clamped, so the sweep stops at the second vector with its full length of 4.
  EXPECT_TRUE(VecNear(Vec3::Slerp(Vector3(2, 0, 0), Vector3(0, 4, 0), 2.0f), Vector3(0, 4, 0)));
  // Opposite horizontal directions sweep sideways about up: forward -> back passes right.
  EXPECT_TRUE(VecNear(Vec3::Slerp(Vector3Forward(), Vector3Back(), 0.5f), Vector3Right()));
  // Even with the chosen sweep axis, the end must still be the second vector.
  EXPECT_TRUE(VecNear(Vec3::Slerp(Vector3Forward(), Vector3Back(), 1.0f), Vector3Back()));
}

TEST(Vec2Test, Helpers) {
  EXPECT_TRUE(VecNear(Vec2::MoveTowards(Vector2(0), Vector2(3, 4), 2.5f), Vector2(1.5f, 2)));
  EXPECT_EQ(Vec2::MoveTowards(Vector2(0), Vector2(3, 4), 6.0f), Vector2(3, 4));
  EXPECT_TRUE(VecNear(Vec2::Lerp(Vector2(0), Vector2(2, -4), 0.25f), Vector2(0.5f, -1)));
  EXPECT_TRUE(VecNear(Vec2::Lerp(Vector2(0), Vector2(2, -4), 3.0f), Vector2(2, -4)));
  EXPECT_TRUE(VecNear(Vec2::LerpUnclamped(Vector2(0), Vector2(2, -4), 1.5f), Vector2(3, -6)));
  EXPECT_FLOAT_EQ(Vec2::Distance(Vector2(1, 1), Vector2(4, 5)), 5.0f);
  EXPECT_TRUE(VecNear(Vec2::ClampMagnitude(Vector2(6, 8), 5.0f), Vector2(3, 4)));
  EXPECT_EQ(Vec2::Normalized(Vector2(1e-7f, 0)), Vector2(0));

  Vector2 velocity(0.0f);
  // The motion is along y this time, and the result is the scalar first step again, with x left at
  // 0.
  EXPECT_TRUE(VecNear(Vec2::SmoothDamp(Vector2(0), Vector2(0, 10), velocity, 1.0f, 0.1f),
                      Vector2(0, 0.1726341f)));
}

}  // namespace
}  // namespace engine
