/*
 * Registers the carried plank's renderer reference by name with the engine's reflection.
 */
#include "game/runners/PlatformInInventory.h"

#include "engine/core/Reflection.h"

namespace game {

void PlatformInInventory::Reflect(engine::Fields<PlatformInInventory>& f) {
  f("renderer", &PlatformInInventory::renderer);
}

}  // namespace game
