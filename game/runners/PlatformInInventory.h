#pragma once
// PlatformInInventory: one plank carried in a runner's stack (PlatformInventory).

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace game {

class PlatformInInventory : public engine::Behaviour {
 public:
  engine::Ref<engine::Renderer> renderer;

  static void Reflect(engine::Fields<PlatformInInventory>& f);
};

}  // namespace game
