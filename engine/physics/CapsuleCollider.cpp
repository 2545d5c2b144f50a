#include "engine/physics/CapsuleCollider.h"

namespace engine {

LocalShape CapsuleCollider::localShape() const {
  return {ColliderType::Capsule, center, Vector3(radius, height, 0.0f), direction};
}

}  // namespace engine
