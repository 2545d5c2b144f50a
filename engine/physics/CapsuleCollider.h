#pragma once
// CapsuleCollider: a capsule around `center` along local axis `direction` (0 x, 1 y, 2 z).
// `height` is the full length, caps included; a height below twice the radius is a sphere.
// Under scale, the height follows the axis' scale and the radius the largest of the others.

#include "engine/core/FieldsFwd.h"
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;

  LocalShape localShape() const override;

  static void Reflect(Fields<CapsuleCollider>& f);
};

}  // namespace engine
