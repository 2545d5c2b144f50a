#pragma once
// StartZone: the start of a section; one start slot per runner (AI k on slot k, the player on
// the slot after the last AI).

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace game {

class StartZone : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Transform>> startPos;

  static void Reflect(engine::Fields<StartZone>& f);
};

}  // namespace game
