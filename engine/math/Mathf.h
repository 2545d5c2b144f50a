#pragma once
// Scalar helpers for gameplay formulas: clamps, interpolation, steps toward a target, damping
// and rounding.
// Angles are in degrees. Nothing here reads a clock: time steps are passed in.

#include <cmath>
#include <limits>
#include <type_traits>

namespace engine::Mathf {

inline constexpr float kPI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = kPI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / kPI;
// The smallest positive float (a denormal): `x > Epsilon` means "x is positive".
// It is not a comparison tolerance; use Approximately for that.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

// The type comes from `value` alone, so Clamp(speed, 0, 10) stays a float clamp.
template <typename T>
requires std::is_arithmetic_v<T>
constexpr T Clamp(T value, std::type_identity_t<T> min, std::type_identity_t<T> max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
constexpr float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

// Where `value` lies between a and b, clamped to 0..1; 0 when a == b.
constexpr float InverseLerp(float a, float b, float value) {
  return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

// 1 for zero and for -0 as for positive numbers; -1 only below zero.
constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

// Steps toward target by at most maxDelta and lands on it exactly. A negative maxDelta moves
// away.
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

// Wraps t into [0, length]. Negative t wraps from the top: Repeat(-1, 3) == 2.
inline float Repeat(float t, float length) {
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Bounces t between 0 and length: 0 at 0, length at length, 0 again at 2 * length.
inline float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::abs(t - length);
}

// Shortest signed difference from current to target, in (-180, 180].
inline float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

// Like MoveTowards, going round the short way. The result is not wrapped into 0..360.
inline float MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

// Like Lerp, going round the short way. The result is not wrapped into 0..360.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

// Eases from `from` to `to` with zero slope at both ends (t is clamped to 0..1). Note the
// arguments: these are the two values, not GLSL's edges.
constexpr float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

// Critically damped spring toward target (Game Programming Gems 4, 1.10, with its polynomial
// stand-in for the exponential).
// smoothTime is roughly the time to reach the target, in seconds; currentVelocity is the
// caller's state between calls, in units per second. The step never overshoots the target,
// and never asks for more than maxSpeed. A deltaTime of 0 returns current unchanged.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                 float maxSpeed, float deltaTime);
inline float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                        float deltaTime) {
  return SmoothDamp(current, target, currentVelocity, smoothTime, Infinity, deltaTime);
}

// Equal within a relative 1e-6 of the larger magnitude, or within 8 of the smallest denormal
// near zero.
inline bool Approximately(float a, float b) {
  const float scale = std::abs(a) > std::abs(b) ? std::abs(a) : std::abs(b);
  const float tolerance = 1e-6f * scale > Epsilon * 8.0f ? 1e-6f * scale : Epsilon * 8.0f;
  return std::abs(b - a) < tolerance;
}

// Rounds halves to the even neighbour: Round(2.5) == 2, Round(3.5) == 4,
// whatever the FPU rounding mode is.
inline float Round(float f) {
  const float nearest = std::round(f);  // halves away from zero
  if (std::abs(f - std::trunc(f)) == 0.5f) return 2.0f * std::round(f * 0.5f);
  return nearest;
}

inline int RoundToInt(float f) { return static_cast<int>(Round(f)); }
inline int FloorToInt(float f) { return static_cast<int>(std::floor(f)); }
inline int CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }

}  // namespace engine::Mathf
