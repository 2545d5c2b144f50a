#pragma once
// Vector helpers for Vector3 and Vector2: lengths, distances, angles, projections, steps toward
// a target and interpolation. Angles in degrees.
// Plain arithmetic, dot, cross and length are glm's (glm::dot, glm::cross, glm::length).

#include "engine/math/Types.h"

namespace engine::Vec3 {

float SqrMagnitude(const Vector3& v);
float Magnitude(const Vector3& v);
float Distance(const Vector3& a, const Vector3& b);

// Unit vector, or zero for vectors shorter than 1e-5 (glm::normalize would give NaN at zero).
Vector3 Normalized(const Vector3& v);

// Component-wise product.
Vector3 Scale(const Vector3& a, const Vector3& b);

Vector3 Lerp(const Vector3& a, const Vector3& b, float t);  // t clamped to 0..1
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);

// Interpolates the direction along the arc and the length linearly; t clamped to 0..1.
// Opposite directions turn about the most vertical axis perpendicular to a.
Vector3 Slerp(const Vector3& a, const Vector3& b, float t);

// Steps toward target by at most maxDistanceDelta and lands on it exactly.
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);

// Mathf::SmoothDamp per vector: the speed limit applies to the length, not per axis.
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                   float smoothTime, float maxSpeed, float deltaTime);
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                   float smoothTime, float deltaTime);

// Unsigned angle in degrees, 0..180; 0 if either vector is (nearly) zero.
float Angle(const Vector3& from, const Vector3& to);

// Angle from `from` to `to`, positive when the turn is positive about `axis` (so with
// axis = up, turning right is positive). The vectors need not be perpendicular to the axis.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);

// The normal needs no normalising. A zero normal leaves the vector unchanged (plane) or
// gives zero (projection).
Vector3 ProjectOnPlane(const Vector3& vector, const Vector3& planeNormal);
Vector3 Project(const Vector3& vector, const Vector3& onNormal);

Vector3 ClampMagnitude(const Vector3& vector, float maxLength);

}  // namespace engine::Vec3

namespace engine::Vec2 {

float Distance(const Vector2& a, const Vector2& b);
Vector2 Normalized(const Vector2& v);
Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t);
Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
Vector2 ClampMagnitude(const Vector2& vector, float maxLength);
Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                   float smoothTime, float maxSpeed, float deltaTime);
Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                   float smoothTime, float deltaTime);

}  // namespace engine::Vec2
