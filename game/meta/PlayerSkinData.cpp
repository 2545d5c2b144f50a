/*
 * Gives the saved skin records the fields of their base types and adds none of their own.
 */
#include "game/meta/PlayerSkinData.h"

#include "engine/core/Reflection.h"

namespace game {

void PlayerSkinData::Reflect(engine::Fields<PlayerSkinData>& f) {
  f.Inherit<CustomizableDataBase>();
}

void PlayerSkinsData::Reflect(engine::Fields<PlayerSkinsData>& f) {
  f.Inherit<CustomizablesDataBase<PlayerSkinData>>();
}

}  // namespace game
