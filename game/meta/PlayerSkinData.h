#pragma once
// The saved state of the player's skins (the save record's playerSkins).

#include "engine/core/FieldsFwd.h"
#include "game/meta/CustomizableDataBase.h"

namespace game {

struct PlayerSkinData : CustomizableDataBase {
  static void Reflect(engine::Fields<PlayerSkinData>& f);
};

struct PlayerSkinsData : CustomizablesDataBase<PlayerSkinData> {
  static void Reflect(engine::Fields<PlayerSkinsData>& f);
};

}  // namespace game
