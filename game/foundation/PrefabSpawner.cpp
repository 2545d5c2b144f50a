/*
 * Lists PrefabSpawner's reflected fields, which are just those of its base template.
 */
#include "game/foundation/PrefabSpawner.h"

#include "engine/core/Reflection.h"

namespace game {

void PrefabSpawner::Reflect(engine::Fields<PrefabSpawner>& f) {
  f.Inherit<GenericPrefabSpawner<engine::Transform>>();
}

}  // namespace game
