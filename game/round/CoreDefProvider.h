#pragma once
// CoreDefProvider: names the game definitions for every round component below it in the
// scene (see CoreBehaviour).

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/round/CoreDef.h"

namespace game {

class CoreDefProvider : public engine::Behaviour {
 public:
  engine::Ref<CoreDef> coreDef;

  static void Reflect(engine::Fields<CoreDefProvider>& f);
};

}  // namespace game
