#pragma once
// DebugDraw: world-space lines for seeing what code sees (colliders, paths, the navigation
// mesh). Lines are kept only while drawing is enabled (the window toggles it with F3), so
// calls cost nothing in normal play. A line with a duration stays for that many seconds of
// real time; one without lasts one rendered frame.
//
// Modules that cannot depend on the renderer hand in a source: a callback that is asked for
// its lines each rendered frame while drawing is enabled.
//
//   engine::DebugDraw::Line(a, b, engine::Color::green);
//   auto id = engine::DebugDraw::AddSource("physics", [](engine::DebugLineSink& out) {
//     out.Line(p0, p1, engine::Color::yellow);
//   });

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Types.h"

namespace engine {

struct DebugDrawLine {
  Vector3 from{0.0f};
  Vector3 to{0.0f};
  Color color;
  double expires = 0.0;  // real time; 0: this frame only
};

class DebugLineSink {
 public:
  explicit DebugLineSink(std::vector<DebugDrawLine>& out) : out_(out) {}
  void Line(const Vector3& from, const Vector3& to, const Color& color) {
    out_.push_back({from, to, color, 0.0});
  }

 private:
  std::vector<DebugDrawLine>& out_;
};

class DebugDraw {
 public:
  static bool enabled() { return enabled_; }
  static void SetEnabled(bool on);
  static void Toggle() { SetEnabled(!enabled_); }

  static void Line(const Vector3& from, const Vector3& to, const Color& color,
                   float duration = 0.0f);
  static void Ray(const Vector3& origin, const Vector3& direction, const Color& color,
                  float duration = 0.0f) {
    Line(origin, origin + direction, color, duration);
  }
  static void Box(const Bounds& box, const Color& color, float duration = 0.0f);
  // A box turned by `world` (e.g. a collider's local box through its transform).
  static void Box(const Matrix4x4& world, const Vector3& centre, const Vector3& size,
                  const Color& color, float duration = 0.0f);
  // Three circles, one per axis plane.
  static void Sphere(const Vector3& centre, float radius, const Color& color,
                     float duration = 0.0f);

  using Source = std::function<void(DebugLineSink&)>;
  static uint64_t AddSource(std::string name, Source source);
  static void RemoveSource(uint64_t id);

  // The renderer: collects this frame's lines (sources included) into `out` and drops the
  // expired ones.
  static void Collect(std::vector<DebugDrawLine>& out, double realTime);
  static void Clear();

 private:
  static inline bool enabled_ = false;
};

}  // namespace engine
