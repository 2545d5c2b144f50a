/*
 * Finds the CoreDef a component works with and keeps it in coreDef after the first success.
 */
#include "game/round/CoreBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "game/round/CoreDefProvider.h"

namespace game {

void CoreBehaviour::Reflect(engine::Fields<CoreBehaviour>& f) {
  f("coreDef", &CoreBehaviour::coreDef);
}

CoreDef* CoreBehaviour::GetCoreDef() {
  if (coreDef) return coreDef.Get();
  if (auto* provider = gameObject().GetComponentInParent<CoreDefProvider>(true)) {
    // A provider without a definition leaves coreDef empty, so the call falls through to the
    // warning.
    coreDef = provider->coreDef;
    if (coreDef) return coreDef.Get();
  }
  engine::Log::Warning("CoreBehaviour should be a child of its CoreDefProvider", this);
  return nullptr;
}

}  // namespace game
