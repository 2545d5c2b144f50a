#pragma once
// Platform: a plank laid into a bridge. The bridge builder reads its collider's world size to
// know how far a stack reaches; SetIndex lowers the plank by the builder's runner index so the
// overlapping bridges of different runners never fight for the same depth.

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderer.h"

namespace game {

class Platform : public engine::Behaviour {
 public:
  engine::Ref<engine::BoxCollider> boxCollider;
  engine::Ref<engine::Renderer> renderer;

  // Lowers the renderer by 0.01 units per index in its local space; pooled planks come back
  // at the template's height first, so repeated use does not sink a plank further.
  void SetIndex(int32_t index);

  static void Reflect(engine::Fields<Platform>& f);

 private:
  bool baseKnown = false;
  float baseY = 0.0f;
};

}  // namespace game
