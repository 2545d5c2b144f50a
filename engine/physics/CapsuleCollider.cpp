/*
 * Lists the capsule's fields for reflection and packs them unchecked into a LocalShape; a bad
 * radius, height or direction is refused later, in Collider::GetWorldShape.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Reflection.h"

namespace engine {

void CapsuleCollider::Reflect(Fields<CapsuleCollider>& f) {
  f.Inherit<Collider>();
  f("radius", &CapsuleCollider::radius);
  f("height", &CapsuleCollider::height);
  f("direction", &CapsuleCollider::direction);
}

LocalShape CapsuleCollider::localShape() const {
  return {ColliderType::Capsule, center, Vector3(radius, height, 0.0f), direction};
}

}  // namespace engine
