/*
 * Lists the box's fields for reflection and packs them into the LocalShape that
 * Collider::GetWorldShape validates and places.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Reflection.h"

namespace engine {

void BoxCollider::Reflect(Fields<BoxCollider>& f) {
  f.Inherit<Collider>();
  f("size", &BoxCollider::size);
}

LocalShape BoxCollider::localShape() const { return {ColliderType::Box, center, size, 1}; }

}  // namespace engine
