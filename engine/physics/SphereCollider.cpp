#include "engine/physics/SphereCollider.h"

namespace engine {

LocalShape SphereCollider::localShape() const {
  return {ColliderType::Sphere, center, Vector3(radius, 0.0f, 0.0f), 1};
}

}  // namespace engine
