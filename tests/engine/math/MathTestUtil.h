#pragma once
// Comparisons for glm values that print both sides when they fail.

#include <algorithm>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "engine/math/Types.h"

namespace engine::test {

inline std::string ToString(const Vector2& v) {
  std::ostringstream out;
  out << "(" << v.x << ", " << v.y << ")";
  return out.str();
}

inline std::string ToString(const Vector3& v) {
  std::ostringstream out;
  out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return out.str();
}

inline std::string ToString(const Quaternion& q) {
  std::ostringstream out;
  out << "(w " << q.w << ", x " << q.x << ", y " << q.y << ", z " << q.z << ")";
  return out.str();
}

template <typename V>
::testing::AssertionResult VecNear(const V& actual, const V& expected, float tolerance = 1e-5f) {
  for (int i = 0; i < V::length(); ++i) {
    if (!(std::abs(actual[i] - expected[i]) <= tolerance)) {
      return ::testing::AssertionFailure()
             << ToString(actual) << " is not within " << tolerance << " of " << ToString(expected);
    }
  }
  return ::testing::AssertionSuccess();
}

// Component-wise, allowing for q and -q being the same rotation. A component difference of d
// is a turn of about 2d radians.
inline ::testing::AssertionResult SameRotation(const Quaternion& actual, const Quaternion& expected,
                                               float tolerance = 1e-5f) {
  const Quaternion flipped = -expected;
  float same = 0.0f;
  float opposite = 0.0f;
  for (int i = 0; i < 4; ++i) {
    same = std::max(same, std::abs(actual[i] - expected[i]));
    opposite = std::max(opposite, std::abs(actual[i] - flipped[i]));
  }
  if (std::min(same, opposite) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << ToString(actual) << " is not the rotation " << ToString(expected);
}

}  // namespace engine::test
