#include "engine/math/Quat.h"

#include <algorithm>

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vector.h"

namespace engine::Quat {
namespace {

// Past this |dot| the arc is too short for sin(theta) to divide by safely.
constexpr float kNlerpThreshold = 0.9995f;

float WrapDegrees(float radians) {
  float degrees = Mathf::Repeat(radians * Mathf::Rad2Deg, 360.0f);
  if (degrees >= 360.0f) degrees -= 360.0f;
  return degrees;
}

}  // namespace

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  const float length = glm::length(axis);
  if (length < 1e-6f) return QuaternionIdentity();
  return glm::angleAxis(degrees * Mathf::Deg2Rad, axis / length);
}

Quaternion Euler(float x, float y, float z) {
  return glm::angleAxis(y * Mathf::Deg2Rad, Vector3Up()) *
         glm::angleAxis(x * Mathf::Deg2Rad, Vector3Right()) *
         glm::angleAxis(z * Mathf::Deg2Rad, Vector3Forward());
}

Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

Vector3 ToEuler(const Quaternion& rotation) {
  const Quaternion q = Normalize(rotation);
  // Entries (row, column) of the rotation matrix M = Ry * Rx * Rz. Expanded, they are
  //   m12 = -sin x   m02 = sin y cos x   m22 = cos y cos x   m10 = cos x sin z
  //   m11 = cos x cos z
  const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
  const float m01 = 2.0f * (q.x * q.y - q.w * q.z);
  const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
  const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
  const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
  const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
  const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);

  const float cosX = std::sqrt(m10 * m10 + m11 * m11);
  const float x = std::atan2(-m12, cosX);
  float y = 0.0f;
  float z = 0.0f;
  // Below this cos x, m10 and m11 are mostly rounding noise; folding roll into yaw instead
  // costs at most about cos x radians.
  if (cosX > 3e-4f) {
    y = std::atan2(m02, m22);
    z = std::atan2(m10, m11);
  } else if (m12 < 0.0f) {
    // x = +90: M depends on y - z only (m00 = cos(y - z), m01 = sin(y - z)).
    y = std::atan2(m01, m00);
  } else {
    // x = -90: M depends on y + z only (m00 = cos(y + z), m01 = -sin(y + z)).
    y = std::atan2(-m01, m00);
  }
  return {WrapDegrees(x), WrapDegrees(y), WrapDegrees(z)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  const float forwardLength = glm::length(forward);
  if (forwardLength < 1e-6f) return QuaternionIdentity();
  const Vector3 zAxis = forward / forwardLength;
  Vector3 xAxis = glm::cross(up, zAxis);
  const float xLength = glm::length(xAxis);
  if (xLength < 1e-6f) return FromToRotation(Vector3Forward(), zAxis);
  xAxis /= xLength;
  const Vector3 yAxis = glm::cross(zAxis, xAxis);
  return Normalize(glm::quat_cast(glm::mat3(xAxis, yAxis, zAxis)));
}

float Angle(const Quaternion& a, const Quaternion& b) {
  // Half-angle from the relative rotation; atan2 stays precise for tiny angles.
  const Quaternion d = glm::conjugate(a) * b;
  const float sinHalf = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  return 2.0f * std::atan2(sinHalf, std::abs(d.w)) * Mathf::Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
  const float angle = Angle(from, to);
  if (angle <= maxDegreesDelta || angle == 0.0f) return to;
  // t < 0 turns away from `to`; (1 - t) * angle is the distance left, capped at 180.
  const float t = std::max(maxDegreesDelta / angle, 1.0f - 180.0f / angle);
  return SlerpUnclamped(from, to, t);
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  Quaternion end = b;
  float cosTheta = glm::dot(a, b);
  if (cosTheta < 0.0f) {
    end = -b;
    cosTheta = -cosTheta;
  }
  if (cosTheta > kNlerpThreshold) return Normalize(a * (1.0f - t) + end * t);
  const float theta = std::acos(cosTheta);
  const float sinTheta = std::sin(theta);
  return Normalize((a * std::sin((1.0f - t) * theta) + end * std::sin(t * theta)) / sinTheta);
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  const Quaternion end = glm::dot(a, b) < 0.0f ? -b : b;
  return Normalize(a * (1.0f - t) + end * t);
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
  const Vector3 f = Vec3::Normalized(from);
  const Vector3 t = Vec3::Normalized(to);
  if (glm::dot(f, f) == 0.0f || glm::dot(t, t) == 0.0f) return QuaternionIdentity();
  const float cosAngle = glm::dot(f, t);
  if (cosAngle >= 1.0f - 1e-6f) return QuaternionIdentity();
  if (cosAngle <= -1.0f + 1e-6f) {
    Vector3 axis = Vector3Up() - f * f.y;  // the most vertical axis perpendicular to f
    if (glm::dot(axis, axis) < 1e-6f) axis = Vector3Right();
    return glm::angleAxis(Mathf::kPI, glm::normalize(axis));
  }
  // (1 + cos, sin * axis) is twice the half-angle quaternion, before normalising.
  const Vector3 c = glm::cross(f, t);
  return Normalize(Quaternion(1.0f + cosAngle, c.x, c.y, c.z));
}

Quaternion Normalize(const Quaternion& q) {
  const float length = std::sqrt(glm::dot(q, q));
  if (length < 1e-6f) return QuaternionIdentity();
  return q / length;
}

}  // namespace engine::Quat
