#pragma once
// Rays, planes, axis-aligned boxes (Bounds) and screen rectangles (Rect).

#include "engine/math/Types.h"

namespace engine {

struct Ray {
  Vector3 origin{0.0f};
  Vector3 direction{0.0f, 0.0f, 1.0f};  // unit length

  Ray() = default;
  // The direction is normalised, so distances along the ray are world units.
  Ray(const Vector3& start, const Vector3& towards);

  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The points p with dot(normal, p) + distance == 0. With a unit normal, `distance` is the
// signed distance of the world origin from the plane: a plane through (0, 2, 0) facing up has
// distance -2.
struct Plane {
  Vector3 normal{0.0f, 1.0f, 0.0f};
  float distance = 0.0f;

  Plane() = default;
  // The normal is normalised; d is kept as given.
  Plane(const Vector3& inNormal, float d);
  Plane(const Vector3& inNormal, const Vector3& inPoint);

  // Signed: positive on the side the normal points to.
  float GetDistanceToPoint(const Vector3& point) const;
  bool GetSide(const Vector3& point) const { return GetDistanceToPoint(point) > 0.0f; }
  Vector3 ClosestPointOnPlane(const Vector3& point) const;

  // True when the ray hits the plane ahead of its origin; `enter` is the distance along the
  // ray. A ray pointing away gets false and a negative `enter` (the hit behind it), a ray
  // parallel to the plane gets false and 0.
  bool Raycast(const Ray& ray, float& enter) const;
};

// Axis-aligned box. Note the constructor takes the centre and the full size; `extents` is
// half of the size.
struct Bounds {
  Vector3 center{0.0f};
  Vector3 extents{0.0f};

  Bounds() = default;
  Bounds(const Vector3& boxCenter, const Vector3& boxSize)
      : center(boxCenter), extents(boxSize * 0.5f) {}

  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }
  void SetMinMax(const Vector3& boxMin, const Vector3& boxMax);

  // Grow just enough to hold the point or box.
  void Encapsulate(const Vector3& point);
  void Encapsulate(const Bounds& other);

  // Faces count as inside, for both tests: boxes that only touch do intersect.
  bool Contains(const Vector3& point) const;
  bool Intersects(const Bounds& other) const;
};

// Rectangle from (x, y) extending by width and height (screen and UI space, y up).
struct Rect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

  static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 position() const { return {x, y}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

  // Half-open: the min edges are inside, the max edges are not, so rectangles
  // that tile the screen never both claim a touch. A negative size contains nothing.
  bool Contains(const Vector2& point) const;
};

}  // namespace engine
