/*
 * Turns a collider's fields and Transform into a checked world-space shape, and ties its
 * membership of the PhysicsWorld to being enabled. GetWorldShape takes the LocalShape from the
 * subclass, splits the matrix into scale, rotation and centre, and fills a WorldShape, on which
 * bounds() builds. OnEnable adds the collider to its scene's world; OnDisable, or failing that the
 * destructor, takes it out through world_.
 */
#include "engine/physics/Collider.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Collider::Reflect(Fields<Collider>& f) {
  f("isTrigger", &Collider::isTrigger);
  f("center", &Collider::center);
}
namespace {

bool Finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Finite(const Matrix4x4& m) {
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      if (!std::isfinite(m[c][r])) return false;
    }
  }
  return true;
}

std::string Str(const Vector3& v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }

// Turns the capsule's local y onto local axis `direction`.
Quaternion AxisFromUp(int direction) {
  switch (direction) {
    case 0: return glm::angleAxis(glm::radians(-90.0f), Vector3(0, 0, 1));  // y -> x
    case 2: return glm::angleAxis(glm::radians(90.0f), Vector3(1, 0, 0));   // y -> z
    default: return Quaternion(1, 0, 0, 0);
  }
}

}  // namespace

Vector3 WorldShape::PointA() const {
  return type == ColliderType::Capsule ? center - rotation * Vector3(0, halfHeight, 0) : center;
}
Vector3 WorldShape::PointB() const {
  return type == ColliderType::Capsule ? center + rotation * Vector3(0, halfHeight, 0) : center;
}

Bounds WorldShape::bounds() const {
  switch (type) {
    case ColliderType::Box: {
      const glm::mat3 r = glm::mat3_cast(rotation);
      Vector3 extents(0.0f);
      // Each r[axis] is a local axis in world space; summing their absolute parts times the half
      // sizes gives the tightest axis-aligned box. Half extents (2, 1, 1) turned 90 degrees about
      // z give (1, 2, 1), so a box of size (2, 4, 2).
      for (int axis = 0; axis < 3; ++axis) extents += glm::abs(r[axis]) * halfExtents[axis];
      return Bounds(center, extents * 2.0f);
    }
    case ColliderType::Sphere: return Bounds(center, Vector3(radius * 2.0f));
    case ColliderType::Capsule: {
      Bounds b;
      b.SetMinMax(glm::min(PointA(), PointB()) - radius, glm::max(PointA(), PointB()) + radius);
      return b;
    }
  }
  return {};
}

Collider::~Collider() {
  // Normally OnDisable has left the world already; this covers teardown paths that skip it.
  if (world_ != nullptr) world_->RemoveCollider(*this, false);
}

Rigidbody* Collider::attachedRigidbody() const {
  return world_ != nullptr ? world_->AttachedBody(*this) : nullptr;
}

Bounds Collider::bounds() const {
  WorldShape shape;
  if (!GetWorldShape(shape)) return Bounds(transform().position(), Vector3(0.0f));
  return shape.bounds();
}

bool Collider::GetWorldShape(WorldShape& out, std::string* problem) const {
  const LocalShape local = localShape();
  auto fail = [&](const std::string& why) {
    if (problem != nullptr) {
      *problem = type().name + " on '" + name() + "': " + why + "; it is left out of physics";
    }
    return false;
  };
  const Matrix4x4& m = transform().localToWorldMatrix();
  if (!Finite(m)) return fail("its Transform is not finite (position " + Str(Vector3(m[3])) + ")");
  if (!Finite(local.center)) return fail("center " + Str(local.center) + " is not finite");

  // Scale per local axis, and an orthonormal right-handed frame; a mirrored Transform (an odd
  // number of negative scales) flips one axis, which leaves these symmetric shapes unchanged.
  Vector3 axes[3] = {Vector3(m[0]), Vector3(m[1]), Vector3(m[2])};
  Vector3 scale;
  for (int i = 0; i < 3; ++i) {
    scale[i] = glm::length(axes[i]);
    // Has to come before the division below, and is written as a negation so that a NaN length
    // would fail too.
    if (!(scale[i] > 1e-6f))
      return fail("its Transform's scale " + Str(transform().lossyScale()) + " has a zero axis");
    axes[i] /= scale[i];
  }
  // A negative triple product means a left-handed frame, which a quaternion cannot hold. Scale
  // (-1, 1, 1) gives -1 here, and x is turned back to (1, 0, 0).
  if (glm::dot(glm::cross(axes[0], axes[1]), axes[2]) < 0.0f) axes[0] = -axes[0];
  // A rotated child of a non-uniformly scaled parent can have skewed axes. Keeping x, taking its
  // share out of y and rebuilding z makes them perpendicular again, as quat_cast needs.
  axes[1] = glm::normalize(axes[1] - axes[0] * glm::dot(axes[1], axes[0]));
  axes[2] = glm::cross(axes[0], axes[1]);
  const Quaternion frame = glm::normalize(glm::quat_cast(glm::mat3(axes[0], axes[1], axes[2])));

  WorldShape shape;
  shape.type = local.type;
  // The centre goes through the full matrix, so mirroring and skew still move it although the
  // frame drops them.
  shape.center = Vector3(m * glm::vec4(local.center, 1.0f));
  shape.rotation = frame;
  switch (local.type) {
    case ColliderType::Box:
      if (!Finite(local.size) || !(local.size.x > 0 && local.size.y > 0 && local.size.z > 0)) {
        return fail("size " + Str(local.size) + " must be positive on every axis");
      }
      shape.halfExtents = local.size * scale * 0.5f;
      break;
    case ColliderType::Sphere:
      if (!std::isfinite(local.size.x) || !(local.size.x > 0)) {
        return fail(fmt::format("radius {} must be positive", local.size.x));
      }
      shape.radius = local.size.x * std::max({scale.x, scale.y, scale.z});
      break;
    case ColliderType::Capsule: {
      const float radius = local.size.x, height = local.size.y;
      const int d = local.direction;
      if (d < 0 || d > 2) return fail(fmt::format("direction {} must be 0 (x), 1 (y) or 2 (z)", d));
      if (!std::isfinite(radius) || !(radius > 0))
        return fail(fmt::format("radius {} must be positive", radius));
      if (!std::isfinite(height) || height < 0)
        return fail(fmt::format("height {} must not be negative", height));
      // With radius 0.5, height 2, direction 1 and scale (1, 3, 2), the radius becomes 0.5 * 2 = 1
      // and the half segment 2 * 3 * 0.5 - 1 = 2. The clamp to 0 turns a too short capsule into a
      // sphere.
      shape.radius = radius * std::max(scale[(d + 1) % 3], scale[(d + 2) % 3]);
      shape.halfHeight = std::max(0.0f, height * scale[d] * 0.5f - shape.radius);
      shape.rotation = glm::normalize(frame * AxisFromUp(d));
      break;
    }
  }
  // Written only on success, so a failed call leaves the caller's `out` as it was.
  out = shape;
  return true;
}

void Collider::OnEnable() {
  Scene& scene = gameObject().scene();
  // Colliders of an asset scene are not added to a world, which is why OnDisable checks world_ for
  // null.
  if (scene.isAssetScene()) return;
  scene.GetOrAddSystem<PhysicsWorld>().AddCollider(*this);
}

void Collider::OnDisable() {
  if (world_ != nullptr) world_->RemoveCollider(*this);
}

}  // namespace engine
