/*
 * Registers the provider's one reference, to the shared game definitions.
 */
#include "game/round/CoreDefProvider.h"

#include "engine/core/Reflection.h"

namespace game {

void CoreDefProvider::Reflect(engine::Fields<CoreDefProvider>& f) {
  f("coreDef", &CoreDefProvider::coreDef);
}

}  // namespace game
