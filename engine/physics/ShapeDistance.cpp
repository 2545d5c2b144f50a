#include "engine/physics/ShapeDistance.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace engine::detail {

// The squared distance along the segment, f(s) for s in [0, 1], is a sum over the axes of
// squared excesses beyond the box's faces: convex, and one quadratic between the values of s at
// which the segment crosses a face plane. So the minimum is the least of the clamped minima of
// those (at most seven) quadratics.
float SegmentBoxDistance2(const Vector3& p, const Vector3& q, const Vector3& h, float* at) {
  const Vector3 d = q - p;
  float cuts[8];
  int n = 0;
  cuts[n++] = 0.0f;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0.0f) continue;
    for (const float face : {-h[i], h[i]}) {
      const float s = (face - p[i]) / d[i];
      if (s > 0.0f && s < 1.0f) cuts[n++] = s;
    }
  }
  cuts[n++] = 1.0f;
  for (int i = 1; i < n; ++i) {  // insertion sort of at most eight
    for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
  }
  float best = std::numeric_limits<float>::max(), bestAt = 0.0f;
  for (int k = 0; k + 1 < n; ++k) {
    const float a = cuts[k], b = cuts[k + 1];
    const float mid = 0.5f * (a + b);
    Vector3 face(0.0f);  // the face plane each axis is beyond over this piece
    bool out[3] = {false, false, false};
    float num = 0.0f, den = 0.0f;
    for (int i = 0; i < 3; ++i) {
      const float x = p[i] + mid * d[i];
      if (x > h[i]) {
        face[i] = h[i];
      } else if (x < -h[i]) {
        face[i] = -h[i];
      } else {
        continue;
      }
      out[i] = true;
      num += d[i] * (face[i] - p[i]);
      den += d[i] * d[i];
    }
    if (!out[0] && !out[1] && !out[2]) {  // this piece runs inside the box
      if (at != nullptr) *at = a;
      return 0.0f;
    }
    const float s = den > 0.0f ? std::clamp(num / den, a, b) : a;
    float f = 0.0f;
    for (int i = 0; i < 3; ++i) {
      if (!out[i]) continue;
      const float e = p[i] + s * d[i] - face[i];
      f += e * e;
    }
    if (f < best) {
      best = f;
      bestAt = s;
    }
  }
  if (at != nullptr) *at = bestAt;
  return best;
}

}  // namespace engine::detail
