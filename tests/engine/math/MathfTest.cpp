/*
 * Pins the scalar maths helpers to numbers worked out by hand. Tables of named cases go through
 * one shared checker with an absolute tolerance, and exact comparison is kept for results that
 * must be a bound or the target itself. The damping tests hand the same velocity variable to call
 * after call, which reads and rewrites it, so each step depends on the one before and a new motion
 * needs the velocity reset first.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

struct ScalarCase {
  const char* name;
  float actual;
  float expected;
};

// The tolerance is absolute, so it tightens as values grow. Above 256 neighbouring floats are
// about 3e-5 apart, so an expected 355 or 370 passes only when it is hit exactly.
void ExpectCases(std::initializer_list<ScalarCase> cases, float tolerance = 1e-5f) {
  for (const ScalarCase& c : cases) EXPECT_NEAR(c.actual, c.expected, tolerance) << c.name;
}

TEST(MathfTest, ClampKeepsTheTypeOfTheValue) {
  EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
  EXPECT_EQ(Mathf::Clamp(-2, 0, 3), 0);
  // Integer bounds with a float value must not truncate the value.
  EXPECT_FLOAT_EQ(Mathf::Clamp(0.25f, 0, 1), 0.25f);
  EXPECT_FLOAT_EQ(Mathf::Clamp(7.5f, -1.5f, 2.5f), 2.5f);
  EXPECT_FLOAT_EQ(Mathf::Clamp01(-0.1f), 0.0f);
  EXPECT_FLOAT_EQ(Mathf::Clamp01(1.7f), 1.0f);
  EXPECT_FLOAT_EQ(Mathf::Clamp01(0.3f), 0.3f);
}

TEST(MathfTest, LerpFamily) {
  // The plain forms hold t in 0..1 and the unclamped ones extend the line: 2 + (4 - 2) * 1.5 = 5.
  // InverseLerp is (value - a) / (b - a), so descending gives (3.5 - 4) / (2 - 4) = 0.25. The
  // empty range would be 0 / 0 and has to give 0, not NaN.
  ExpectCases({
      {"Lerp inside", Mathf::Lerp(2.0f, 4.0f, 0.25f), 2.5f},
      {"Lerp past 1 clamps", Mathf::Lerp(2.0f, 4.0f, 1.5f), 4.0f},
      {"Lerp below 0 clamps", Mathf::Lerp(2.0f, 4.0f, -1.0f), 2.0f},
      {"Lerp descending", Mathf::Lerp(10.0f, 0.0f, 0.1f), 9.0f},
      {"LerpUnclamped past 1", Mathf::LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f},
      {"LerpUnclamped below 0", Mathf::LerpUnclamped(2.0f, 4.0f, -1.0f), 0.0f},
      {"InverseLerp inside", Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f},
      {"InverseLerp clamps", Mathf::InverseLerp(2.0f, 4.0f, 5.0f), 1.0f},
      {"InverseLerp descending", Mathf::InverseLerp(4.0f, 2.0f, 3.5f), 0.25f},
      {"InverseLerp empty range", Mathf::InverseLerp(2.0f, 2.0f, 2.0f), 0.0f},
  });
}

TEST(MathfTest, MoveTowardsStepsAndLandsExactly) {
  ExpectCases({
      {"step up", Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f},
      {"step down", Mathf::MoveTowards(5.0f, -5.0f, 2.0f), 3.0f},
      {"negative delta moves away", Mathf::MoveTowards(0.0f, 10.0f, -2.0f), -2.0f},
  });
  // Reaching the target must give the target itself, so `== target` checks work.
  EXPECT_EQ(Mathf::MoveTowards(0.1f, 0.7f, 5.0f), 0.7f);
  float x = 0.0f;
  // The steps reach about 0.3, 0.6 and 0.9. The fourth has only 0.1 left, less than the delta, so
  // it must return the target and not a sum that carries rounding error.
  for (int i = 0; i < 4; ++i) x = Mathf::MoveTowards(x, 1.0f, 0.3f);
  EXPECT_EQ(x, 1.0f);
}

TEST(MathfTest, RepeatAndPingPongWrapNegativeInput) {
  // Repeat stays in [0, length) by flooring the quotient: -7.5 / 3 floors to -3, and -7.5 + 9 =
  // 1.5, where a plain fmod would give -1.5. PingPong has a period of twice the length: -3 wraps
  // to 1 in 0..4, which is on the rising half and stays 1.
  ExpectCases({
      {"Repeat past length", Mathf::Repeat(7.5f, 3.0f), 1.5f},
      {"Repeat at length", Mathf::Repeat(3.0f, 3.0f), 0.0f},
      {"Repeat negative", Mathf::Repeat(-1.0f, 3.0f), 2.0f},
      {"Repeat negative multiple", Mathf::Repeat(-3.0f, 3.0f), 0.0f},
      {"Repeat far negative", Mathf::Repeat(-7.5f, 3.0f), 1.5f},
      {"PingPong rising", Mathf::PingPong(0.5f, 2.0f), 0.5f},
      {"PingPong top", Mathf::PingPong(2.0f, 2.0f), 2.0f},
      {"PingPong falling", Mathf::PingPong(3.0f, 2.0f), 1.0f},
      {"PingPong bottom", Mathf::PingPong(4.0f, 2.0f), 0.0f},
      {"PingPong second cycle", Mathf::PingPong(5.0f, 2.0f), 1.0f},
      {"PingPong negative mirrors", Mathf::PingPong(-0.5f, 2.0f), 0.5f},
      {"PingPong negative falling", Mathf::PingPong(-3.0f, 2.0f), 1.0f},
  });
}

TEST(MathfTest, AnglesGoTheShortWay) {
  // DeltaAngle lies in (-180, 180]: 350 - 10 = 340 becomes -20, while a half turn keeps its plus
  // sign. LerpAngle adds a share of that delta to the start, 350 + 20 * 0.5 = 360, and leaves the
  // sum unwrapped. MoveTowardsAngle returns the target as given once in reach, so 10 and not 370.
  ExpectCases({
      {"DeltaAngle across 0 backwards", Mathf::DeltaAngle(10.0f, 350.0f), -20.0f},
      {"DeltaAngle across 0 forwards", Mathf::DeltaAngle(350.0f, 10.0f), 20.0f},
      {"DeltaAngle half turn is +180", Mathf::DeltaAngle(0.0f, 180.0f), 180.0f},
      {"DeltaAngle wraps target", Mathf::DeltaAngle(0.0f, 540.0f), 180.0f},
      {"DeltaAngle negative target", Mathf::DeltaAngle(0.0f, -190.0f), 170.0f},
      {"DeltaAngle wraps current", Mathf::DeltaAngle(1080.0f, 90.0f), 90.0f},
      {"LerpAngle across 0 (not wrapped)", Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f},
      {"LerpAngle clamps t", Mathf::LerpAngle(350.0f, 10.0f, 3.0f), 370.0f},
      {"MoveTowardsAngle across 0", Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f},
      {"MoveTowardsAngle in reach gives target", Mathf::MoveTowardsAngle(350.0f, 10.0f, 30.0f),
       10.0f},
  });
}

// Clamping t matters more here than for a straight line, because the cubic turns back outside
// 0..1: at t = 2 it is 12 - 16 = -4, which would give -40 instead of 10.
TEST(MathfTest, SmoothStepEasesBetweenTheTwoValues) {
  // 3t^2 - 2t^3 at t = 0.25 is 0.15625.
  ExpectCases({
      {"quarter", Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f},
      {"half", Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f},
      {"offset range", Mathf::SmoothStep(10.0f, 20.0f, 0.25f), 11.5625f},
      {"descending", Mathf::SmoothStep(20.0f, 10.0f, 0.25f), 18.4375f},
      {"clamped above", Mathf::SmoothStep(0.0f, 10.0f, 2.0f), 10.0f},
      {"clamped below", Mathf::SmoothStep(0.0f, 10.0f, -1.0f), 0.0f},
  });
}

// SmoothDamp(0 -> 10, smoothTime 1, dt 0.1) by hand: omega = 2, x = 0.2,
// decay = 1 / (1 + 0.2 + 0.48 * 0.04 + 0.235 * 0.008) = 1 / 1.22108 = 0.8189472,
// temp = (0 + 2 * -10) * 0.1 = -2, velocity = (0 + 4) * decay = 3.2757886,
// output = 10 + (-10 - 2) * decay = 0.1726341.
TEST(MathfTest, SmoothDampFirstStepMatchesTheFormula) {
  float velocity = 0.0f;
  EXPECT_NEAR(Mathf::SmoothDamp(0.0f, 10.0f, velocity, 1.0f, 0.1f), 0.1726341f, 1e-5f);
  EXPECT_NEAR(velocity, 3.2757886f, 1e-5f);
}

TEST(MathfTest, SmoothDampConvergesWithoutOvershoot) {
  float value = 0.0f;
  float velocity = 0.0f;
  float previous = value;
  // 180 frames of 1/60 s are 3 s, ten times the smooth time, which is ample for the spring to
  // settle within the tolerances below.
  for (int frame = 0; frame < 180; ++frame) {
    value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, 1.0f / 60.0f);
    // A fatal check ends the test at the first bad frame, so one early slip does not report every
    // later frame as well.
    ASSERT_GE(value, previous) << "frame " << frame;
    ASSERT_LE(value, 10.0f) << "frame " << frame;
    previous = value;
  }
  EXPECT_NEAR(value, 10.0f, 1e-3f);
  EXPECT_NEAR(velocity, 0.0f, 1e-2f);
}

TEST(MathfTest, SmoothDampStopsOnTheTargetInsteadOfOvershooting) {
  // Carried velocity 100 toward a target 1 away in a 1 s step: the raw spring lands at
  // 1 + (-1 + 80) / 2093 = 1.0377, past the target, so it snaps to 1 and stops.
  float velocity = 100.0f;
  EXPECT_EQ(Mathf::SmoothDamp(0.0f, 1.0f, velocity, 0.1f, 1.0f), 1.0f);
  // Speed left over here would carry the next call off the target again.
  EXPECT_EQ(velocity, 0.0f);
}

TEST(MathfTest, SmoothDampRespectsMaxSpeed) {
  // First step by hand with the change clamped to maxSpeed * smoothTime = 5:
  // temp = (2 * -5) * 0.1 = -1, velocity = 2 * decay, output = 5 - 6 * decay.
  float velocity = 0.0f;
  // With six arguments the speed limit comes before the time step; the five-argument calls above
  // have no limit.
  EXPECT_NEAR(Mathf::SmoothDamp(0.0f, 100.0f, velocity, 1.0f, 5.0f, 0.1f), 0.0863170f, 1e-5f);
  EXPECT_NEAR(velocity, 1.6378943f, 1e-5f);

  // Far from the target the speed settles just under the limit and never exceeds it.
  const float dt = 1.0f / 60.0f;
  float value = 0.0f;
  // The first step left 1.6378943 in here, and the run below must start from rest.
  velocity = 0.0f;
  // 600 frames are 10 s. At speed 5 that covers about 50 of the 100 units, so the limit stays in
  // force for the whole run.
  for (int frame = 0; frame < 600; ++frame) {
    const float next = Mathf::SmoothDamp(value, 100.0f, velocity, 0.5f, 5.0f, dt);
    // The slack covers rounding: near 50 floats are about 4e-6 apart, and dividing by dt turns
    // that into about 2e-4 of speed.
    ASSERT_LE((next - value) / dt, 5.0f + 1e-3f) << "frame " << frame;
    value = next;
  }
  EXPECT_NEAR(value / (600 * dt), 5.0f, 0.2f);
}

TEST(MathfTest, SmoothDampWithZeroTimeStepChangesNothing) {
  float velocity = 2.0f;
  // Already on the target with no time passing, a velocity worked out as distance over dt would be
  // 0 / 0. The carried 2 must survive for the next real step.
  EXPECT_EQ(Mathf::SmoothDamp(3.0f, 3.0f, velocity, 0.5f, 0.0f), 3.0f);
  EXPECT_EQ(velocity, 2.0f);
}

TEST(MathfTest, ApproximatelyIsRelative) {
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
  EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));  // tolerance 1 at this scale
  EXPECT_FALSE(Mathf::Approximately(1e6f, 1e6f + 2.0f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
  // A relative tolerance shrinks along with the values, so next to zero even 1e-10 counts as
  // different.
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-10f));
}

TEST(MathfTest, SignTreatsZeroAsPositive) {
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  // Negative zero compares equal to zero, so a comparison gives 1 where reading the sign bit would
  // give -1.
  EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(2.5f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
}

TEST(MathfTest, RoundingToInt) {
  struct Case {
    float in;
    int round, floor, ceil;
  };
  const Case cases[] = {
      // Halves go to the even neighbour.
      {0.5f, 0, 0, 1},     {1.5f, 2, 1, 2},     {2.5f, 2, 2, 3}, {-0.5f, 0, -1, 0},
      {-1.5f, -2, -2, -1}, {-2.5f, -2, -3, -2}, {2.4f, 2, 2, 3}, {2.6f, 3, 2, 3},
      {-2.6f, -3, -3, -2}, {3.0f, 3, 3, 3},
  };
  for (const Case& c : cases) {
    // Adding 0.5 and flooring would fail here: it turns 0.5 into 1 and 2.5 into 3.
    EXPECT_EQ(Mathf::RoundToInt(c.in), c.round) << c.in;
    // Flooring is not truncation: -0.5 goes to -1, where a cast to int gives 0.
    EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor) << c.in;
    EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceil) << c.in;
  }
  EXPECT_EQ(Mathf::Round(3.5f), 4.0f);
}

}  // namespace
}  // namespace engine
