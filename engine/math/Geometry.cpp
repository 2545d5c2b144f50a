/*
 * Queries on planes, boxes and rectangles. The plane methods build on the signed distance, which
 * is in world units because the constructors give the normal unit length. Boxes are stored as
 * centre and half size, so growing one goes through its corners and back.
 */
#include "engine/math/Geometry.h"

#include <cmath>

#include "engine/math/Vector.h"

namespace engine {

Ray::Ray(const Vector3& start, const Vector3& towards)
    : origin(start), direction(Vec3::Normalized(towards)) {}

Plane::Plane(const Vector3& inNormal, float d) : normal(Vec3::Normalized(inNormal)), distance(d) {}

// normal is declared before distance, so it is set first and the dot product uses the unit normal:
// (0, 2, 0) through (0, 3, 0) gives -3, not -6.
Plane::Plane(const Vector3& inNormal, const Vector3& inPoint)
    : normal(Vec3::Normalized(inNormal)), distance(-glm::dot(normal, inPoint)) {}

float Plane::GetDistanceToPoint(const Vector3& point) const {
  return glm::dot(normal, point) + distance;
}

Vector3 Plane::ClosestPointOnPlane(const Vector3& point) const {
  return point - normal * GetDistanceToPoint(point);
}

bool Plane::Raycast(const Ray& ray, float& enter) const {
  const float along = glm::dot(ray.direction, normal);
  if (std::abs(along) < 1e-6f) {
    enter = 0.0f;
    return false;
  }
  // From (0, 5, 0) straight down onto y = 0 this is -5 / -1 = 5. An origin on the plane gives 0,
  // which is no hit.
  enter = -GetDistanceToPoint(ray.origin) / along;
  return enter > 0.0f;
}

void Bounds::SetMinMax(const Vector3& boxMin, const Vector3& boxMax) {
  extents = (boxMax - boxMin) * 0.5f;
  center = boxMin + extents;
}

void Bounds::Encapsulate(const Vector3& point) {
  // Both corners are computed before SetMinMax overwrites the fields. A default box is a point at
  // the world origin, so growing it keeps the origin inside.
  SetMinMax(glm::min(min(), point), glm::max(max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
  SetMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
}

bool Bounds::Contains(const Vector3& point) const {
  const Vector3 lo = min();
  const Vector3 hi = max();
  return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y &&
         point.z >= lo.z && point.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& other) const {
  const Vector3 lo = min();
  const Vector3 hi = max();
  const Vector3 otherLo = other.min();
  const Vector3 otherHi = other.max();
  return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y &&
         lo.z <= otherHi.z && hi.z >= otherLo.z;
}

bool Rect::Contains(const Vector2& point) const {
  return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
}

}  // namespace engine
