/*
 * Checks the rotation helpers in two ways: by turning known vectors, and by comparing with
 * quaternions written out by hand. The hand-written yaws and the vector tables fix the
 * conventions, which are degrees, left-handed turns and Euler order z, x, y. Later tests then
 * build their inputs and expected values with Quat::Euler and Quat::AngleAxis, so a mistake in
 * those two shows up across many tests. Exact equality is kept for the places where the target or
 * the identity itself must come back.
 */
#include <gtest/gtest.h>

#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "tests/engine/math/MathTestUtil.h"

namespace engine {
namespace {

using test::SameRotation;
using test::VecNear;

// Turns by a multiple of 45 degrees, written out: (cos(a/2), sin(a/2) * axis) in glm's
// (w, x, y, z) order.
constexpr float kCos22 = 0.92387953f;  // cos 22.5
constexpr float kSin22 = 0.38268343f;  // sin 22.5
// Both cos 45 and sin 45, so it fills the two non-zero parts of a 90 degree turn.
constexpr float kHalfSqrt2 = 0.70710678f;
const Quaternion kYaw45(kCos22, 0, kSin22, 0);
const Quaternion kYaw90(kHalfSqrt2, 0, kHalfSqrt2, 0);
// Half of 180 is 90 degrees, so w = cos 90 = 0 and the whole length sits on the y axis.
const Quaternion kYaw180(0, 0, 1, 0);

::testing::AssertionResult SameAngles(const Vector3& actual, const Vector3& expected,
                                      float tolerance) {
  for (int i = 0; i < 3; ++i) {
    // The range test is written as a negation so that NaN fails it too. Only the actual angle must
    // lie in [0, 360); the expected one may be negative, as in the round trip test. Going through
    // DeltaAngle makes 359.9995 and 0 differ by 0.0005 and not by almost a full turn.
    if (!(actual[i] >= 0.0f && actual[i] < 360.0f) ||
        std::abs(Mathf::DeltaAngle(actual[i], expected[i])) > tolerance) {
      return ::testing::AssertionFailure()
             << test::ToString(actual) << " is not " << test::ToString(expected);
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(QuatTest, AngleAxisTurnsTheLeftHandedWay) {
  struct Case {
    const char* name;
    float degrees;
    Vector3 axis, input, expected;
  };
  // The first four rows fix the handedness: a positive yaw takes forward to right, and a positive
  // pitch takes it down. The axis may have any length, and a zero axis, which has no direction to
  // turn about, must give the identity.
  const Case cases[] = {
      {"yaw right", 90, Vector3Up(), Vector3Forward(), Vector3Right()},
      {"yaw left", -90, Vector3Up(), Vector3Forward(), Vector3Left()},
      {"pitch nose down", 90, Vector3Right(), Vector3Forward(), Vector3Down()},
      {"roll top left", 90, Vector3Forward(), Vector3Up(), Vector3Left()},
      {"axis is normalised", 90, Vector3(0, 5, 0), Vector3Forward(), Vector3Right()},
      {"zero axis is no turn", 90, Vector3(0), Vector3Forward(), Vector3Forward()},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(VecNear(Quat::AngleAxis(c.degrees, c.axis) * c.input, c.expected)) << c.name;
  }
  // The rows above look at one turned vector each, which leaves a spin about the result unseen;
  // this compares the whole rotation.
  EXPECT_TRUE(SameRotation(Quat::AngleAxis(45, Vector3Up()), kYaw45));
}

TEST(QuatTest, EulerTurnsAboutZThenXThenY) {
  // Each of the last three cases gives a different answer in any other order.
  struct Case {
    Vector3 euler, input, expected;
  };
  // As a product this is y * x * z, since the rightmost factor acts on the vector first. In the
  // {90, 90, 0} row the other order would yaw right to back and then pitch back to up, so the
  // expected vector tells the two apart.
  const Case cases[] = {
      {{0, 90, 0}, Vector3Forward(), Vector3Right()},
      {{0, -90, 0}, Vector3Forward(), Vector3Left()},
      {{90, 0, 0}, Vector3Forward(), Vector3Down()},
      {{0, 0, 90}, Vector3Up(), Vector3Left()},
      // x then y: right stays right under the pitch, then yaw takes it to back.
      {{90, 90, 0}, Vector3Right(), Vector3Back()},
      // z then x: up rolls to left, which the pitch leaves alone.
      {{90, 0, 90}, Vector3Up(), Vector3Left()},
      // z then y: up rolls to left, which the yaw takes to forward.
      {{0, 90, 90}, Vector3Up(), Vector3Forward()},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(VecNear(Quat::Euler(c.euler) * c.input, c.expected))
        << "Euler" << test::ToString(c.euler);
    EXPECT_TRUE(SameRotation(Quat::Euler(c.euler.x, c.euler.y, c.euler.z), Quat::Euler(c.euler)));
  }
  EXPECT_TRUE(SameRotation(Quat::Euler(0, 90, 0), kYaw90));
}

TEST(QuatTest, ToEulerGivesAnglesInEulerOrderFrom0To360) {
  struct Case {
    const char* name;
    Quaternion rotation;
    Vector3 expected;
  };
  // In gimbal lock yaw and roll turn about the same line, so just their combination can be
  // recovered. It all goes into yaw and roll is reported as 0: 30 - 20 = 10 nose down, 30 + 20 =
  // 50 nose up.
  const Case cases[] = {
      {"identity", QuaternionIdentity(), {0, 0, 0}},
      {"negative yaw wraps", Quat::AngleAxis(-90, Vector3Up()), {0, 270, 0}},
      {"negative pitch wraps", Quat::AngleAxis(-30, Vector3Right()), {330, 0, 0}},
      {"roll", Quat::AngleAxis(45, Vector3Forward()), {0, 0, 45}},
      {"half turn yaw", kYaw180, {0, 180, 0}},
      // Pitch past the vertical comes back as 60 with yaw and roll flipped.
      {"pitch 120", Quat::AngleAxis(120, Vector3Right()), {60, 180, 180}},
      // Gimbal lock: at x = 90 only y - z matters, at x = 270 only y + z.
      {"gimbal nose down", Quat::Euler(90, 30, 20), {90, 10, 0}},
      {"gimbal nose up", Quat::Euler(270, 30, 20), {270, 50, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(SameAngles(Quat::ToEuler(c.rotation), c.expected, 1e-3f)) << c.name;
  }
}

TEST(QuatTest, ToEulerRoundTrips) {
  // Pitch inside (-90, 90) comes back as given (mod 360).
  const Vector3 exact[] = {
      {10, 20, 30}, {80, 200, 300}, {-45, -100, 170}, {350, 45, 10}, {89, 1, 2}};
  for (const Vector3& e : exact) {
    // The tolerance is ten times wider than above because of the pitch of 89. The sine is almost
    // flat there, so a rounding error in it grows by 1 / cos 89, about 57 times, when read as an
    // angle.
    EXPECT_TRUE(SameAngles(Quat::ToEuler(Quat::Euler(e)), e, 1e-2f)) << test::ToString(e);
  }
  // Any rotation comes back as the same rotation, including pitches past the vertical.
  for (float x = 0; x < 360; x += 37) {
    // The three step sizes give 10 * 9 * 9 = 810 rotations. Apart from 0 they hit no multiple of
    // 90, so the exact gimbal lock poses are left to the table in the previous test.
    for (float y = 0; y < 360; y += 41) {
      for (float z = 0; z < 360; z += 43) {
        const Quaternion q = Quat::Euler(x, y, z);
        // Rotations are compared and not angles, because a pitch of 111 comes back as 69 with yaw
        // and roll each turned by 180.
        EXPECT_TRUE(SameRotation(Quat::Euler(Quat::ToEuler(q)), q, 1e-5f))
            << "Euler(" << x << ", " << y << ", " << z << ")";
      }
    }
  }
}

TEST(QuatTest, LookRotation) {
  struct Case {
    const char* name;
    Vector3 forward, up;
    Quaternion expected;
  };
  // Forward is met exactly while up is just a hint, used for the part of it at right angles to
  // forward; that is why an up of (0, 1, 1) still gives the identity. Looking straight up or down
  // leaves no such part, so the result has to fall back to a pure pitch without yaw or roll.
  const Case cases[] = {
      {"right is a right yaw", Vector3Right(), Vector3Up(), Quat::Euler(0, 90, 0)},
      {"forward is identity", Vector3Forward(), Vector3Up(), QuaternionIdentity()},
      {"back", Vector3Back(), Vector3Up(), kYaw180},
      {"diagonal, not unit", Vector3(3, 0, 3), Vector3Up(), kYaw45},
      {"up leaning forward", Vector3Forward(), Vector3(0, 1, 1), QuaternionIdentity()},
      {"up to the right rolls", Vector3Forward(), Vector3Right(), Quat::Euler(0, 0, -90)},
      {"zero forward", Vector3(0), Vector3Up(), QuaternionIdentity()},
      {"straight down", Vector3Down(), Vector3Up(), Quat::Euler(90, 0, 0)},
      {"straight up", Vector3Up(), Vector3Up(), Quat::Euler(-90, 0, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(SameRotation(Quat::LookRotation(c.forward, c.up), c.expected)) << c.name;
  }
  // Leaving out the second argument must act like passing world up.
  EXPECT_TRUE(SameRotation(Quat::LookRotation(Vector3Right()), Quat::Euler(0, 90, 0)));

  const Vector3 direction(1, -2, 3);
  const Quaternion look = Quat::LookRotation(direction);
  EXPECT_TRUE(VecNear(look * Vector3Forward(), glm::normalize(direction)));
  // The right axis stays level when the look direction is pitched, which shows that up was
  // honoured and not just forward.
  EXPECT_NEAR((look * Vector3Right()).y, 0.0f, 1e-6f);  // no roll
}

TEST(QuatTest, AngleBetweenRotations) {
  struct Case {
    Quaternion a, b;
    float degrees;
  };
  // The angle is 2 * acos(|dot|). For the last row the dot is cos 45 * cos 45 = 0.5, so 2 * 60 =
  // 120. Without the absolute value, q and -q would come out a full turn apart instead of 0.
  const Case cases[] = {
      {QuaternionIdentity(), kYaw90, 90},
      {Quat::Euler(0, 10, 0), Quat::Euler(0, 350, 0), 20},
      {QuaternionIdentity(), kYaw180, 180},
      {QuaternionIdentity(), Quat::Euler(0, 270, 0), 90},
      {kYaw90, -kYaw90, 0},  // same rotation
      {Quat::Euler(90, 0, 0), Quat::Euler(0, 90, 0), 120},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Quat::Angle(c.a, c.b), c.degrees, 1e-3f)
        << test::ToString(c.a) << " / " << test::ToString(c.b);
  }
}

TEST(QuatTest, RotateTowardsStepsAndStopsExactlyOnTheTarget) {
  const Quaternion target = Quat::Euler(0, 100, 0);
  EXPECT_TRUE(
      SameRotation(Quat::RotateTowards(QuaternionIdentity(), target, 30), Quat::Euler(0, 30, 0)));

  Quaternion q = QuaternionIdentity();
  // Three steps reach 30, 60 and 90 degrees, and the fourth has 10 left, less than the delta.
  for (int step = 0; step < 4; ++step) q = Quat::RotateTowards(q, target, 30);
  // Exact equality compares the four components, so the last step must hand back the target and
  // not an interpolation that lands close to it.
  EXPECT_EQ(q, target);
  EXPECT_EQ(Quat::RotateTowards(q, target, 30), target);
  EXPECT_TRUE(
      SameRotation(Quat::RotateTowards(QuaternionIdentity(), target, 0), QuaternionIdentity()));
}

TEST(QuatTest, RotateTowardsWithNegativeDeltaTurnsAwayUpToOpposite) {
  const Quaternion from = Quat::Euler(0, 30, 0);
  EXPECT_TRUE(
      SameRotation(Quat::RotateTowards(from, QuaternionIdentity(), -30), Quat::Euler(0, 60, 0)));
  // The turn away ends 180 degrees from the target. Without that cap, 30 + 500 = 530 degrees would
  // come out as a yaw of 170.
  EXPECT_TRUE(SameRotation(Quat::RotateTowards(from, QuaternionIdentity(), -500), kYaw180));
}

TEST(QuatTest, SlerpTakesTheShortArc) {
  EXPECT_TRUE(SameRotation(Quat::Slerp(QuaternionIdentity(), kYaw90, 0.5f), kYaw45));
  EXPECT_TRUE(SameRotation(Quat::Slerp(QuaternionIdentity(), kYaw90, 1.5f), kYaw90));
  EXPECT_TRUE(SameRotation(Quat::Slerp(QuaternionIdentity(), kYaw90, -1.0f), QuaternionIdentity()));
  // -q is the same rotation; the result must not swing the long way round.
  EXPECT_TRUE(SameRotation(Quat::Slerp(QuaternionIdentity(), -kYaw90, 0.5f), kYaw45));
  // Halfway between yaw 10 and yaw 350 is 0 on the short arc and 180 on the long one.
  EXPECT_TRUE(SameRotation(Quat::Slerp(Quat::Euler(0, 10, 0), Quat::Euler(0, 350, 0), 0.5f),
                           QuaternionIdentity()));
  EXPECT_TRUE(SameRotation(Quat::SlerpUnclamped(QuaternionIdentity(), kYaw45, 2.0f), kYaw90));
  // Nearly equal rotations take the linear path and still come out unit length.
  const Quaternion tiny = Quat::Euler(0, 0.01f, 0);
  // The dot of these two is about 1 - 4e-9, which a float stores as 1. An angle taken from it
  // would be 0, and the usual slerp weights would divide by sin 0.
  EXPECT_TRUE(SameRotation(Quat::Slerp(QuaternionIdentity(), tiny, 0.5f), Quat::Euler(0, 0.005f, 0),
                           1e-6f));
}

TEST(QuatTest, LerpIsNormalisedButNotConstantSpeed) {
  EXPECT_TRUE(SameRotation(Quat::Lerp(QuaternionIdentity(), kYaw90, 0.5f), kYaw45));
  // The sign has to be flipped before blending. Mixing the raw components gives (0.146, -0.354) in
  // w and y, which is a yaw of -135 instead of 45.
  EXPECT_TRUE(SameRotation(Quat::Lerp(QuaternionIdentity(), -kYaw90, 0.5f), kYaw45));
  EXPECT_TRUE(SameRotation(Quat::Lerp(QuaternionIdentity(), kYaw90, 7.0f), kYaw90));
  // At t = 0.25: (0.75 + 0.25 cos 45, 0.25 sin 45) about y, i.e. 2 atan(0.17678 / 0.92678)
  // = 21.598 degrees, where Slerp gives 22.5.
  const Quaternion quarter = Quat::Lerp(QuaternionIdentity(), kYaw90, 0.25f);
  // The raw blend is only about 0.94 long, so this fails if the result is not normalised.
  EXPECT_NEAR(glm::length(quarter), 1.0f, 1e-6f);
  EXPECT_NEAR(Quat::Angle(QuaternionIdentity(), quarter), 21.598161f, 1e-3f);
}

TEST(QuatTest, InverseUndoesTheRotation) {
  EXPECT_TRUE(VecNear(Quat::Inverse(kYaw90) * Vector3Right(), Vector3Forward()));
  const Quaternion q = Quat::Euler(10, 20, 30);
  EXPECT_TRUE(SameRotation(q * Quat::Inverse(q), QuaternionIdentity()));
}

TEST(QuatTest, FromToRotation) {
  struct Case {
    const char* name;
    Vector3 from, to;
    Quaternion expected;
  };
  // Opposite directions have a zero cross product, so it offers no axis and a fallback must be
  // chosen; a half turn about any perpendicular axis would do, and these rows fix which one is
  // used. With a zero vector there is no direction to turn from or to, hence the identity.
  const Case cases[] = {
      {"forward to right", Vector3Forward(), Vector3Right(), kYaw90},
      {"lengths ignored", Vector3(0, 0, 2), Vector3(3, 0, 0), kYaw90},
      {"same direction", Vector3(1, 2, 3), Vector3(2, 4, 6), QuaternionIdentity()},
      {"zero from", Vector3(0), Vector3Right(), QuaternionIdentity()},
      {"zero to", Vector3Right(), Vector3(0), QuaternionIdentity()},
      // Opposite horizontal directions turn about up; opposite vertical ones about right.
      {"forward to back", Vector3Forward(), Vector3Back(), kYaw180},
      {"right to left", Vector3Right(), Vector3Left(), kYaw180},
      {"up to down", Vector3Up(), Vector3Down(), Quaternion(0, 1, 0, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(SameRotation(Quat::FromToRotation(c.from, c.to), c.expected)) << c.name;
  }
  const Vector3 a(1, 2, 3);
  const Vector3 b(-2, 0.5f, 1);
  // The inputs have different lengths, about 3.74 and 2.29, and a rotation keeps length, so unit
  // vectors are compared.
  EXPECT_TRUE(VecNear(Quat::FromToRotation(a, b) * glm::normalize(a), glm::normalize(b)));
}

TEST(QuatTest, NormalizeFallsBackToIdentity) {
  EXPECT_TRUE(SameRotation(Quat::Normalize(Quaternion(2, 0, 0, 0)), QuaternionIdentity()));
  EXPECT_TRUE(SameRotation(Quat::Normalize(Quaternion(1, 1, 0, 0)),
                           Quaternion(kHalfSqrt2, kHalfSqrt2, 0, 0)));
  // A zero quaternion cannot be divided by its length; the identity must come back exactly, not
  // NaN.
  EXPECT_EQ(Quat::Normalize(Quaternion(0, 0, 0, 0)), QuaternionIdentity());
}

}  // namespace
}  // namespace engine
