#pragma once
// CoreBehaviour: the base of the round's and the runners' components. GetCoreDef() returns
// the authored `coreDef`, or the one of the nearest CoreDefProvider on this object or above
// it (remembered once found; searched again on every call until then, with a warning).

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/round/CoreDef.h"

namespace game {

class CoreBehaviour : public engine::Behaviour {
 public:
  engine::Ref<CoreDef> coreDef;

  // nullptr, after the warning, when there is neither an authored definition nor a provider.
  CoreDef* GetCoreDef();

  static void Reflect(engine::Fields<CoreBehaviour>& f);
};

}  // namespace game
