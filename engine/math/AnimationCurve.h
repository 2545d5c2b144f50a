#pragma once
// A curve of keyframes over time, evaluated by cubic Hermite interpolation.
//
// Between two neighbouring keys the curve leaves the left key with its outTangent and enters
// the right key with its inTangent. Tangents are slopes in value per unit of time. An infinite
// tangent on either side makes the segment a step that holds the left key's value.
// Outside the keys the curve holds the first or last value.
//
//   AnimationCurve ease = AnimationCurve::EaseInOut(0.0f, 0.0f, 0.4f, 1.0f);
//   float k = ease.Evaluate(elapsed);  // 0 before, 1 after, smooth in between
//
// `keys` is public for reflection and editing; it must stay sorted by time (AddKey and the
// constructors keep it so).

#include <initializer_list>
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0.0f, value = 0.0f, inTangent = 0.0f, outTangent = 0.0f;

  friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // The keys are sorted by time; keys sharing a time keep their given order.
  AnimationCurve(std::initializer_list<Keyframe> keyframes);
  explicit AnimationCurve(std::vector<Keyframe> keyframes);

  // 0 for an empty curve; a single key's value everywhere.
  float Evaluate(float time) const;

  // Inserts a key in time order and returns its index, or -1 (and changes nothing) when a key
  // already sits at that time. The (time, value) form gives the key flat tangents.
  int AddKey(float time, float value);
  int AddKey(const Keyframe& key);

  // Number of keys (not the time the curve spans).
  int length() const { return static_cast<int>(keys.size()); }

  // From (t0, v0) to (t1, v1) in a straight line, or in an S with zero slope at both ends.
  // Equal times give a single key at (t0, v0).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  // Two flat keys at t0 and t1 with value v (one key if the times are equal).
  static AnimationCurve Constant(float t0, float t1, float value);

  friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

  std::vector<Keyframe> keys;
};

}  // namespace engine
