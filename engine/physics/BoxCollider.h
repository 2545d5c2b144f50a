#pragma once
// BoxCollider: an oriented box of `size` (full edge lengths, local units) around `center`.

#include "engine/core/FieldsFwd.h"
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  Vector3 size{1.0f};

  LocalShape localShape() const override;

  static void Reflect(Fields<BoxCollider>& f);
};

}  // namespace engine
