#pragma once
// SphereCollider: a sphere of `radius` (local units) around `center`. Under a non-uniform
// scale the radius follows the largest axis.

#include "engine/core/FieldsFwd.h"
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  LocalShape localShape() const override;

  static void Reflect(Fields<SphereCollider>& f);
};

}  // namespace engine
