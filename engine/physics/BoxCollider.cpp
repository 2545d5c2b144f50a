#include "engine/physics/BoxCollider.h"

namespace engine {

LocalShape BoxCollider::localShape() const { return {ColliderType::Box, center, size, 1}; }

}  // namespace engine
