/*
 * Gives each foundation component a string name in the engine's reflection through one call.
 */
#include "game/foundation/FoundationTypes.h"

#include "engine/core/Reflection.h"
#include "game/foundation/DelayedDestroy.h"
#include "game/foundation/DisableOnStart.h"
#include "game/foundation/PooledObject.h"
#include "game/foundation/PoolsManager.h"
#include "game/foundation/PrefabSpawner.h"
#include "game/foundation/VersionData.h"

namespace game {

// Each name is a literal separate from the C++ class name, so renaming a class leaves its
// registered name unchanged until the string is edited too.
void RegisterFoundationTypes() {
  engine::RegisterType<PooledObject>("PooledObject");
  engine::RegisterType<PoolsManager>("PoolsManager");
  engine::RegisterType<DelayedDestroy>("DelayedDestroy");
  engine::RegisterType<DisableOnStart>("DisableOnStart");
  engine::RegisterType<PrefabSpawner>("PrefabSpawner");
  engine::RegisterType<VersionData>("VersionData");
}

}  // namespace game
