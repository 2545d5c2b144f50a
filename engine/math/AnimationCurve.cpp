/*
 * Evaluates and builds keyframe curves. The constructors sort the keys and AddKey inserts in
 * place, because Evaluate finds its segment by binary search and relies on that order. The factory
 * functions only choose keys and tangents, and the shape comes from Evaluate.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>

#include <cmath>
#include <utility>

namespace engine {
namespace {

bool EarlierKey(const Keyframe& x, const Keyframe& y) { return x.time < y.time; }

}  // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keyframes)
    : AnimationCurve(std::vector<Keyframe>(keyframes)) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keyframes) : keys(std::move(keyframes)) {
  std::stable_sort(keys.begin(), keys.end(), EarlierKey);
}

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0.0f;
  // Written so that a NaN time lands on the first key.
  if (!(time > keys.front().time)) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;

  // time lies strictly inside (front, back), so both neighbours exist and span > 0.
  const auto right = std::upper_bound(keys.begin(), keys.end(), time,
                                      [](float t, const Keyframe& key) { return t < key.time; });
  const Keyframe& k1 = *right;
  const Keyframe& k0 = *(right - 1);
  // Must come before the blend, where an infinite tangent would give an infinite or NaN result.
  if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;

  const float span = k1.time - k0.time;
  const float s = (time - k0.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  // Weights of the two values and two tangents. At s = 0.5 they are 0.5 and 0.5 for the values,
  // 0.125 and -0.125 for the tangents.
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  // Tangents are per unit of time; the Hermite basis wants them per unit of s.
  return h00 * k0.value + h10 * span * k0.outTangent + h01 * k1.value + h11 * span * k1.inTangent;
}

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe{time, value}); }

int AnimationCurve::AddKey(const Keyframe& key) {
  const auto at = std::lower_bound(keys.begin(), keys.end(), key, EarlierKey);
  // lower_bound stops at the first key not earlier than the new one, so a duplicate time can only
  // be here.
  if (at != keys.end() && at->time == key.time) return -1;
  const auto index = at - keys.begin();  // before insert, which may reallocate
  keys.insert(at, key);
  return static_cast<int>(index);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return AnimationCurve{Keyframe{t0, v0}};
  // Both tangents equal the slope, which makes the cubic a straight line: (0, 0) to (2, 6) gives
  // 3.
  const float slope = (v1 - v0) / (t1 - t0);
  return AnimationCurve{Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return AnimationCurve{Keyframe{t0, v0}};
  // The default zero tangents make the S: a quarter of the way in time covers about 0.16 of the
  // change.
  return AnimationCurve{Keyframe{t0, v0}, Keyframe{t1, v1}};
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  if (t0 == t1) return AnimationCurve{Keyframe{t0, value}};
  return AnimationCurve{Keyframe{t0, value}, Keyframe{t1, value}};
}

}  // namespace engine
