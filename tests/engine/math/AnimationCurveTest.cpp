/*
 * Checks the evaluation of a curve made of cubic Hermite segments, the order of its keys and the
 * factory functions. A key is written as time, value, in tangent, out tangent. For a segment of
 * length L from v0 to v1, with s the fraction of the way through it, a sample is h00 * v0 + h10 *
 * L * out + h01 * v1 + h11 * L * in, and the expected numbers below come from that.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/math/AnimationCurve.h"

namespace engine {
namespace {

struct Sample {
  float time;
  float value;
};

void ExpectSamples(const AnimationCurve& curve, std::initializer_list<Sample> samples) {
  for (const Sample& s : samples) {
    EXPECT_NEAR(curve.Evaluate(s.time), s.value, 1e-5f) << "at t = " << s.time;
  }
}

// Hermite basis values used below, by hand:
//   s = 0.25: h00 = 0.84375, h10 = 0.140625, h01 = 0.15625, h11 = -0.046875
//   s = 0.5:  h00 = 0.5,     h10 = 0.125,    h01 = 0.5,     h11 = -0.125

TEST(AnimationCurveTest, FlatTangentsGiveSmoothstep) {
  // With zero tangents and a left value of 0 only h01 * 1 is left, so t = 0.25 gives 0.15625.
  const AnimationCurve curve{{0, 0, 0, 0}, {1, 1, 0, 0}};
  ExpectSamples(curve,
                {{0.0f, 0.0f}, {0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}, {1.0f, 1.0f}});
}

TEST(AnimationCurveTest, TangentsAreScaledByTheSegmentLength) {
  // Slope 1 at both ends over a segment 2 long is the straight line v = t. Unscaled
  // tangents would give 0.40625 at t = 0.5.
  const AnimationCurve curve{{0, 0, 0, 1}, {2, 2, 1, 0}};
  // At t = 0.5, s is 0.25 and L is 2: 0.15625 * 2 + 0.140625 * 2 - 0.046875 * 2 = 0.5.
  ExpectSamples(curve, {{0.5f, 0.5f}, {1.0f, 1.0f}, {1.5f, 1.5f}});
}

TEST(AnimationCurveTest, UsesTheLeftOutTangentAndTheRightInTangent) {
  // Only the left key's out (1) and the right key's in (2) matter:
  //   s = 0.5:  0.125 * 1 + -0.125 * 2 = -0.125
  //   s = 0.25: 0.140625 * 1 + -0.046875 * 2 = 0.046875
  // The other two tangents (5 and 7) would give -0.25 and 0.375 instead.
  const AnimationCurve curve{{0, 0, 5, 1}, {1, 0, 2, 7}};
  ExpectSamples(curve, {{0.5f, -0.125f}, {0.25f, 0.046875f}});
}

TEST(AnimationCurveTest, PicksTheSegmentAroundTheTime) {
  // Keys given as time and value only have flat tangents.
  const AnimationCurve curve{{0, 0}, {1, 1}, {3, 0}};
  // In the second segment (1..3) t = 1.5 is s = 0.25: 0.84375 * 1 + 0.15625 * 0.
  ExpectSamples(curve, {{0.5f, 0.5f}, {1.0f, 1.0f}, {1.5f, 0.84375f}, {2.0f, 0.5f}});
}

TEST(AnimationCurveTest, ClampsOutsideTheKeys) {
  // The tangents of 3 are there to show that the curve holds its end values instead of carrying on
  // along the slope.
  const AnimationCurve curve{{1, 2, 0, 3}, {3, 4, 3, 0}};
  ExpectSamples(curve, {{-10.0f, 2.0f}, {1.0f, 2.0f}, {3.0f, 4.0f}, {100.0f, 4.0f}});
  // NaN compares false with every time, so no segment contains it; the first key's value is the
  // result.
  EXPECT_EQ(curve.Evaluate(std::numeric_limits<float>::quiet_NaN()), 2.0f);
}

TEST(AnimationCurveTest, EmptyAndSingleKeyCurves) {
  // A curve without keys evaluates to 0.
  EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
  const AnimationCurve single{{2, 7, 1, 1}};
  ExpectSamples(single, {{-1.0f, 7.0f}, {2.0f, 7.0f}, {5.0f, 7.0f}});
}

TEST(AnimationCurveTest, InfiniteTangentHoldsTheLeftValue) {
  const float inf = std::numeric_limits<float>::infinity();
  // An infinite tangent in the Hermite sum would give infinity or NaN. The segment holds the left
  // value instead and jumps to 5 only at the right key's own time.
  const AnimationCurve stepOut{{0, 1, 0, inf}, {1, 5, 0, 0}};
  ExpectSamples(stepOut, {{0.5f, 1.0f}, {0.99f, 1.0f}, {1.0f, 5.0f}});
  // An infinite in tangent on the right key is enough by itself.
  const AnimationCurve stepIn{{0, 1, 0, 0}, {1, 5, inf, 0}};
  ExpectSamples(stepIn, {{0.5f, 1.0f}});
}

TEST(AnimationCurveTest, ConstructorSortsKeys) {
  const AnimationCurve curve{{2, 20}, {0, 0}, {1, 10}};
  ASSERT_EQ(curve.length(), 3);
  EXPECT_EQ(curve.keys[0].time, 0.0f);
  EXPECT_EQ(curve.keys[1].time, 1.0f);
  EXPECT_EQ(curve.keys[2].time, 2.0f);
}

TEST(AnimationCurveTest, AddKeyKeepsTimeOrderAndRefusesDuplicates) {
  AnimationCurve curve;
  // The result is the index where the key landed: time 2 goes in first, time 0 goes before it at
  // 0, and time 1 fits between them at 1.
  EXPECT_EQ(curve.AddKey(2, 1), 0);
  EXPECT_EQ(curve.AddKey(0, 5), 0);
  EXPECT_EQ(curve.AddKey(1, 3), 1);
  EXPECT_EQ(curve.AddKey(Keyframe{3, 0, 1, 1}), 3);
  // Time 1 is taken, so the call returns -1 and the old value 3 stays.
  EXPECT_EQ(curve.AddKey(1, 99), -1);
  ASSERT_EQ(curve.length(), 4);
  EXPECT_EQ(curve.keys[0], (Keyframe{0, 5, 0, 0}));
  EXPECT_EQ(curve.keys[1], (Keyframe{1, 3, 0, 0}));
  EXPECT_EQ(curve.keys[2], (Keyframe{2, 1, 0, 0}));
  EXPECT_EQ(curve.keys[3], (Keyframe{3, 0, 1, 1}));
}

TEST(AnimationCurveTest, Linear) {
  // The slope is (5 - 1) / (2 - 0) = 2 and serves as all four tangents, so t = 0.5 gives 1 + 2 *
  // 0.5 = 2.
  const AnimationCurve curve = AnimationCurve::Linear(0, 1, 2, 5);
  ASSERT_EQ(curve.length(), 2);
  EXPECT_EQ(curve.keys[0], (Keyframe{0, 1, 2, 2}));
  EXPECT_EQ(curve.keys[1], (Keyframe{2, 5, 2, 2}));
  ExpectSamples(curve, {{0.5f, 2.0f}, {1.5f, 4.0f}, {3.0f, 5.0f}});
}

TEST(AnimationCurveTest, EaseInOut) {
  const AnimationCurve curve = AnimationCurve::EaseInOut(1, 10, 3, 20);
  // t = 1.5 is s = 0.25 of the way: 10 + 10 * 0.15625.
  ExpectSamples(curve, {{0.0f, 10.0f}, {1.5f, 11.5625f}, {2.0f, 15.0f}, {4.0f, 20.0f}});
}

TEST(AnimationCurveTest, ConstantHoldsEverywhere) {
  ExpectSamples(AnimationCurve::Constant(0, 2, 7), {{-1.0f, 7.0f}, {1.0f, 7.0f}, {5.0f, 7.0f}});
}

// Equal times leave no length to divide by for a slope, so a single flat key with the first value
// is the result.
TEST(AnimationCurveTest, FactoriesWithEqualTimesGiveOneKey) {
  EXPECT_EQ(AnimationCurve::Linear(1, 2, 1, 3).keys, (std::vector<Keyframe>{{1, 2, 0, 0}}));
  EXPECT_EQ(AnimationCurve::EaseInOut(1, 2, 1, 3).keys, (std::vector<Keyframe>{{1, 2, 0, 0}}));
  EXPECT_EQ(AnimationCurve::Constant(1, 1, 4).keys, (std::vector<Keyframe>{{1, 4, 0, 0}}));
}

}  // namespace
}  // namespace engine
