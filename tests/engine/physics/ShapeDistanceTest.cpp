// Closed-form segment-to-box distances against a dense sampling of the segment (the distance
// of a point to a box is exact), and a few cases worked by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/physics/ShapeDistance.h"

namespace {

using engine::Vector3;
using engine::detail::SegmentBoxDistance2;

float PointBox2(const Vector3& p, const Vector3& h) {
  const Vector3 out = glm::max(glm::abs(p) - h, Vector3(0.0f));
  return glm::dot(out, out);
}

// The sampled minimum, refined around the best sample by a ternary search (f is convex).
float SampledSegmentBox2(const Vector3& p, const Vector3& q, const Vector3& h) {
  auto f = [&](float s) { return PointBox2(p + (q - p) * s, h); };
  constexpr int kSamples = 2000;
  int best = 0;
  for (int i = 1; i <= kSamples; ++i) {
    if (f(static_cast<float>(i) / kSamples) < f(static_cast<float>(best) / kSamples)) best = i;
  }
  float lo = std::max(0.0f, (best - 1.0f) / kSamples),
        hi = std::min(1.0f, (best + 1.0f) / kSamples);
  for (int i = 0; i < 60; ++i) {
    const float a = lo + (hi - lo) / 3.0f, b = hi - (hi - lo) / 3.0f;
    (f(a) < f(b) ? hi : lo) = f(a) < f(b) ? b : a;
  }
  return std::min({f(lo), f(0.0f), f(1.0f)});
}

TEST(ShapeDistanceTest, SegmentToBoxCasesByHand) {
  const Vector3 h(1.0f, 0.5f, 2.0f);
  struct Case {
    const char* what;
    Vector3 p, q;
    float distance;
  } cases[] = {
      {"point above the top face", {0.3f, 1.5f, 0.1f}, {0.3f, 1.5f, 0.1f}, 1.0f},
      {"point off a corner", {2, 1.5f, 3}, {2, 1.5f, 3}, std::sqrt(3.0f)},
      {"point inside", {0.2f, 0.1f, -1}, {0.2f, 0.1f, -1}, 0.0f},
      {"segment parallel to the top face", {-3, 0.8f, 0}, {3, 0.8f, 0}, 0.3f},
      {"segment through the box", {-3, 0, 0}, {3, 0.2f, 1}, 0.0f},
      {"vertical probe ending above the face", {0, 3, 0}, {0, 0.75f, 0}, 0.25f},
      {"vertical probe beside the box", {1.5f, 3, 0}, {1.5f, -3, 0}, 0.5f},
      {"segment passing a vertical edge diagonally", {2, 0, -3}, {-1, 0, -6}, std::sqrt(2.0f)},
      {"segment passing a horizontal edge", {0, 2.5f, 0}, {2.5f, 0, 0}, std::sqrt(0.5f)},
      {"segment beyond an end face, touching its edge", {0, 1.5f, 3}, {2, -0.5f, 3}, 1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(std::sqrt(SegmentBoxDistance2(c.p, c.q, h)), c.distance, 1e-5f) << c.what;
    EXPECT_NEAR(std::sqrt(SegmentBoxDistance2(c.q, c.p, h)), c.distance, 1e-5f)
        << c.what << ", reversed";
  }
}

TEST(ShapeDistanceTest, SegmentToBoxMatchesSampling) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> coord(-4.0f, 4.0f), size(0.05f, 2.5f), unit(0.0f, 1.0f);
  for (int i = 0; i < 400; ++i) {
    const Vector3 h(size(rng), size(rng), size(rng));
    const Vector3 p(coord(rng), coord(rng), coord(rng));
    Vector3 q(coord(rng), coord(rng), coord(rng));
    if (i % 5 == 0) q = p;                                      // points
    if (i % 7 == 0) q = Vector3(p.x, coord(rng), p.z);          // vertical probes
    if (i % 11 == 0) q = p + Vector3(0, 0, 1e-4f * unit(rng));  // nearly a point
    const float expected = std::sqrt(SampledSegmentBox2(p, q, h));
    const float got = std::sqrt(SegmentBoxDistance2(p, q, h));
    EXPECT_NEAR(got, expected, 1e-4f) << "case " << i;
    EXPECT_LE(got, expected + 1e-5f) << "case " << i << ": never above a sampled point's";
  }
}

}  // namespace
