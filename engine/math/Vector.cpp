/*
 * Vector math in two and three dimensions. Shared templates do the normalising, stepping, length
 * clamping and damping, and thin Vec3 and Vec2 functions call them with the dimension filled in.
 * Angles, projections and arc interpolation exist for three dimensions and are written out
 * directly. Nothing is kept between calls: the damping velocity lives in the caller's variable and
 * must be passed back in each time.
 */
#include "engine/math/Vector.h"

#include <algorithm>

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

// One implementation for Vector2 and Vector3.
template <glm::length_t N>
using Vec = glm::vec<N, float, glm::defaultp>;

template <glm::length_t N>
Vec<N> NormalizedImpl(const Vec<N>& v) {
  const float length = glm::length(v);
  // A NaN length fails the comparison too, so it also gives zero.
  return length > 1e-5f ? v / length : Vec<N>(0.0f);
}

template <glm::length_t N>
Vec<N> MoveTowardsImpl(const Vec<N>& current, const Vec<N>& target, float maxDistanceDelta) {
  const Vec<N> delta = target - current;
  const float sqrDistance = glm::dot(delta, delta);
  // The zero test keeps the division below from dividing by zero. Squaring loses the sign, so a
  // negative delta is kept out of the reach test: from 0 toward 10, a delta of -20 must step away
  // to -20, although 100 <= 400.
  if (sqrDistance == 0.0f ||
      (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
    return target;
  }
  return current + delta / std::sqrt(sqrDistance) * maxDistanceDelta;
}

template <glm::length_t N>
Vec<N> ClampMagnitudeImpl(const Vec<N>& vector, float maxLength) {
  const float sqrLength = glm::dot(vector, vector);
  // Comparing squares saves the root for short vectors, and a zero vector never reaches the
  // division. (3, 4) limited to 1 becomes (0.6, 0.8).
  if (sqrLength > maxLength * maxLength) return vector / std::sqrt(sqrLength) * maxLength;
  return vector;
}

template <glm::length_t N>
Vec<N> SmoothDampImpl(const Vec<N>& current, const Vec<N>& target, Vec<N>& velocity,
                      float smoothTime, float maxSpeed, float deltaTime) {
  // Written as a negation so that a NaN step also returns here, with velocity untouched.
  if (!(deltaTime > 0.0f)) return current;
  // The floor keeps omega finite, and keeps an infinite maxSpeed times smoothTime from becoming
  // infinity times 0, a NaN, in the limit below.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Stands in for exp(-x): smoothTime 0.2 and a step of 0.02 give x = 0.2 and decay 0.8189,
  // against 0.8187 exactly.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

  // The speed limit works by shortening the gap the spring sees. With maxSpeed 10 and smoothTime
  // 0.5, a target 100 away is replaced by a point 5 away in the same direction.
  const Vec<N> change = ClampMagnitudeImpl<N>(current - target, maxSpeed * smoothTime);
  const Vec<N> clampedTarget = current - change;

  // Takes in the old velocity, so it must come before the next line overwrites it.
  const Vec<N> temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  Vec<N> output = clampedTarget + (change + temp) * decay;

  // Positive when output lies beyond the real target, seen along the approach from current. The
  // test uses target, not clampedTarget, which may be just a point on the way.
  if (glm::dot(target - current, output - target) > 0.0f) {
    output = target;
    velocity = Vec<N>(0.0f);
  }
  return output;
}

}  // namespace

namespace Vec3 {

float SqrMagnitude(const Vector3& v) { return glm::dot(v, v); }
float Magnitude(const Vector3& v) { return glm::length(v); }
float Distance(const Vector3& a, const Vector3& b) { return glm::distance(a, b); }
Vector3 Normalized(const Vector3& v) { return NormalizedImpl<3>(v); }
Vector3 Scale(const Vector3& a, const Vector3& b) { return a * b; }

Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Slerp(const Vector3& a, const Vector3& b, float t) {
  t = Mathf::Clamp01(t);
  const float lengthA = glm::length(a);
  const float lengthB = glm::length(b);
  // A vector this short has no usable direction to turn, so the blend is a straight line.
  if (lengthA < 1e-6f || lengthB < 1e-6f) return LerpUnclamped(a, b, t);

  const Vector3 dirA = a / lengthA;
  const Vector3 dirB = b / lengthB;
  const float length = Mathf::LerpUnclamped(lengthA, lengthB, t);
  Vector3 axis = glm::cross(dirA, dirB);
  const float sinAngle = glm::length(axis);
  const float cosAngle = glm::dot(dirA, dirB);
  // Parallel or opposite directions leave the cross product too short to serve as an axis.
  if (sinAngle < 1e-6f) {
    if (cosAngle > 0.0f) return dirA * length;
    // Opposite: turn about the most vertical axis perpendicular to a, so the arc sweeps
    // sideways rather than over the top.
    axis = Vector3Up() - dirA * dirA.y;
    // A vertical dirA leaves nothing of up after the projection; right is perpendicular to it.
    if (glm::dot(axis, axis) < 1e-6f) axis = Vector3Right();
    axis = glm::normalize(axis);
  } else {
    axis /= sinAngle;
  }
  // atan2 covers 0 to 180 degrees. From (0, 0, 1) to (2, 0, 0) at t = 0.5 the turn is 45 degrees
  // about up and the length 1.5, giving about (1.06, 0, 1.06).
  const float angle = std::atan2(sinAngle, cosAngle) * t;
  // Rodrigues' rotation of dirA about an axis perpendicular to it.
  const Vector3 dir = dirA * std::cos(angle) + glm::cross(axis, dirA) * std::sin(angle);
  return dir * length;
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
  return MoveTowardsImpl<3>(current, target, maxDistanceDelta);
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                   float smoothTime, float maxSpeed, float deltaTime) {
  return SmoothDampImpl<3>(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                   float smoothTime, float deltaTime) {
  return SmoothDampImpl<3>(current, target, currentVelocity, smoothTime, Mathf::Infinity,
                           deltaTime);
}

float Angle(const Vector3& from, const Vector3& to) {
  // atan2 keeps small angles precise where acos of a dot product does not, and gives 0 for a
  // zero vector (atan2(0, 0) == 0).
  return std::atan2(glm::length(glm::cross(from, to)), glm::dot(from, to)) * Mathf::Rad2Deg;
}

// The cross product gives the turning direction: forward to right about up is +90, right to
// forward is -90. Sign(0) is 1, so exactly opposite vectors give +180.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  return Angle(from, to) * Mathf::Sign(glm::dot(axis, glm::cross(from, to)));
}

Vector3 ProjectOnPlane(const Vector3& vector, const Vector3& planeNormal) {
  const float sqrLength = glm::dot(planeNormal, planeNormal);
  if (sqrLength < 1e-12f) return vector;
  // Dividing by the squared length makes up for a normal that is not unit length: (1, 2, 0) with
  // normal (0, 2, 0) gives (1, 0, 0).
  return vector - planeNormal * (glm::dot(vector, planeNormal) / sqrLength);
}

// The counterpart of ProjectOnPlane: for the same normal the two results add up to vector, up to
// rounding, even when the normal is zero.
Vector3 Project(const Vector3& vector, const Vector3& onNormal) {
  const float sqrLength = glm::dot(onNormal, onNormal);
  if (sqrLength < 1e-12f) return Vector3Zero();
  return onNormal * (glm::dot(vector, onNormal) / sqrLength);
}

Vector3 ClampMagnitude(const Vector3& vector, float maxLength) {
  return ClampMagnitudeImpl<3>(vector, maxLength);
}

}  // namespace Vec3

namespace Vec2 {

float Distance(const Vector2& a, const Vector2& b) { return glm::distance(a, b); }
Vector2 Normalized(const Vector2& v) { return NormalizedImpl<2>(v); }
Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * t; }
Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
  return MoveTowardsImpl<2>(current, target, maxDistanceDelta);
}
Vector2 ClampMagnitude(const Vector2& vector, float maxLength) {
  return ClampMagnitudeImpl<2>(vector, maxLength);
}
Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                   float smoothTime, float maxSpeed, float deltaTime) {
  return SmoothDampImpl<2>(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}
// An infinite limit never shortens the gap, so the spring always pulls toward the real target.
Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                   float smoothTime, float deltaTime) {
  return SmoothDampImpl<2>(current, target, currentVelocity, smoothTime, Mathf::Infinity,
                           deltaTime);
}

}  // namespace Vec2
}  // namespace engine
