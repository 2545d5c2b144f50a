#pragma once
// Rotation helpers: building, combining, comparing and turning rotations. Angles in degrees.
//
// Euler angles: a rotation (x, y, z) turns about z first, then x, then y, all
// about the world axes, i.e. Euler(x, y, z) == AngleAxis(y, up) * AngleAxis(x, right) *
// AngleAxis(z, forward). Positive y (yaw) turns right, positive x (pitch) tips the nose down,
// positive z (roll) tips the top to the left.
//
//   Quaternion facing = Quat::LookRotation(target - position);
//   rotation = Quat::RotateTowards(rotation, facing, turnSpeedDegrees * dt);
//
// Apply a rotation with glm: `q * vector`; compose with `a * b` (b first, then a).

#include "engine/math/Types.h"

namespace engine::Quat {

// The axis need not be unit length; a zero axis gives the identity.
Quaternion AngleAxis(float degrees, const Vector3& axis);

Quaternion Euler(float x, float y, float z);
Quaternion Euler(const Vector3& degrees);

// Euler angles of q in the order Euler takes them, each in [0, 360). Pitch x comes out in
// [0, 90] or [270, 360); a pitch past the vertical comes back as yaw and roll turned by 180.
// At x = +-90 (gimbal lock) roll is 0 and all the turn about the vertical is in yaw.
Vector3 ToEuler(const Quaternion& q);

// The rotation whose +z is `forward` and whose +y is as close to `up` as possible.
// A zero forward gives the identity; a forward parallel to up gives the smallest turn from +z.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3Up());

// Angle of the turn between two rotations, in degrees 0..180. q and -q are the same rotation.
float Angle(const Quaternion& a, const Quaternion& b);

// Turns from `from` toward `to` by at most maxDegreesDelta and returns `to` itself once
// within reach. A negative delta turns away, at most until facing the opposite way.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

// Spherical interpolation along the shorter arc; t clamped to 0..1 (or not).
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);

// Normalised linear interpolation along the shorter arc: cheaper than Slerp, same ends and
// midpoint, but not constant speed. t clamped to 0..1 (or not).
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);

Quaternion Inverse(const Quaternion& q);

// The smallest rotation turning direction `from` onto `to`. Opposite directions turn 180
// degrees about an axis perpendicular to `from`, about up when `from` is horizontal.
// A zero vector gives the identity.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);

// Unit quaternion, or the identity for a (nearly) zero one.
Quaternion Normalize(const Quaternion& q);

}  // namespace engine::Quat
