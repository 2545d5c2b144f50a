/*
 * Collects world-space debug lines in one process-wide store and hands them to the renderer
 * through Collect. Boxes and spheres are broken down into calls to Line, which stores them;
 * registered sources write straight into the renderer's list instead.
 */
#include "engine/render/DebugDraw.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Guard.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace {
struct SourceEntry {
  uint64_t id;
  std::string name;
  DebugDraw::Source fn;
};
struct State {
  std::vector<DebugDrawLine> lines;
  std::vector<SourceEntry> sources;
  // Starts at 1, so a caller can use 0 for "no source".
  uint64_t nextId = 1;
};
State& S() {
  static State state;
  return state;
}
}  // namespace

void DebugDraw::SetEnabled(bool on) {
  enabled_ = on;
  // Timed lines are dropped so that they do not reappear when drawing is switched on again;
  // sources stay registered.
  if (!on) S().lines.clear();
}

void DebugDraw::Line(const Vector3& from, const Vector3& to, const Color& color, float duration) {
  if (!enabled_) return;
  // A duration of 2 at real time 10.5 expires at 12.5.
  const double expires = duration > 0.0f ? Time::realtimeAsDouble() + duration : 0.0;
  S().lines.push_back({from, to, color, expires});
}

void DebugDraw::Box(const Bounds& box, const Color& color, float duration) {
  Matrix4x4 identity(1.0f);
  Box(identity, box.center, box.size(), color, duration);
}

void DebugDraw::Box(const Matrix4x4& world, const Vector3& centre, const Vector3& size,
                    const Color& color, float duration) {
  if (!enabled_) return;
  Vector3 c[8];
  for (int i = 0; i < 8; ++i) {
    // Each bit of i picks a side on one axis: i = 5 is +x, -y, +z.
    const Vector3 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
    c[i] = Vector3(world * Vector4(centre + corner * size, 1.0f));
  }
  // Each edge joins two corners whose numbers differ in one bit: four along x, then y, then z.
  const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                            {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (const auto& e : edges) Line(c[e[0]], c[e[1]], color, duration);
}

void DebugDraw::Sphere(const Vector3& centre, float radius, const Color& color, float duration) {
  if (!enabled_) return;
  constexpr int kSegments = 24;
  for (int axis = 0; axis < 3; ++axis) {
    Vector3 prev;
    // The end index is included so that the last segment closes the circle; i = 0 only sets the
    // starting point.
    for (int i = 0; i <= kSegments; ++i) {
      const float a = 2.0f * Mathf::kPI * static_cast<float>(i) / kSegments;
      const float s = std::sin(a) * radius, k = std::cos(a) * radius;
      const Vector3 p = centre + (axis == 0   ? Vector3(0.0f, s, k)
                                  : axis == 1 ? Vector3(s, 0.0f, k)
                                              : Vector3(s, k, 0.0f));
      if (i > 0) Line(prev, p, color, duration);
      prev = p;
    }
  }
}

uint64_t DebugDraw::AddSource(std::string name, Source source) {
  const uint64_t id = S().nextId++;
  S().sources.push_back({id, std::move(name), std::move(source)});
  return id;
}

void DebugDraw::RemoveSource(uint64_t id) {
  std::erase_if(S().sources, [id](const SourceEntry& e) { return e.id == id; });
}

void DebugDraw::Collect(std::vector<DebugDrawLine>& out, double realTime) {
  State& s = S();
  if (!enabled_) {
    s.lines.clear();
    return;
  }
  // Copying comes before expiry, so a line without a duration is still drawn once.
  out.insert(out.end(), s.lines.begin(), s.lines.end());
  std::erase_if(s.lines, [realTime](const DebugDrawLine& l) { return l.expires <= realTime; });
  DebugLineSink sink(out);
  // A source must not add or remove sources from its callback, as this loop is walking that
  // vector. Lines it draws through DebugDraw::Line rather than the sink wait for the next Collect.
  for (const SourceEntry& e : s.sources) {
    detail::Guarded("a debug line source", nullptr, [&] { e.fn(sink); });
  }
}

void DebugDraw::Clear() { S().lines.clear(); }

}  // namespace engine
