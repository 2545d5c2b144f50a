/*
 * Registers the sphere's fields for reflection and describes its shape in local units.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Reflection.h"

namespace engine {

void SphereCollider::Reflect(Fields<SphereCollider>& f) {
  f.Inherit<Collider>();
  f("radius", &SphereCollider::radius);
}

LocalShape SphereCollider::localShape() const {
  // Only x carries the radius.
  return {ColliderType::Sphere, center, Vector3(radius, 0.0f, 0.0f), 1};
}

}  // namespace engine
