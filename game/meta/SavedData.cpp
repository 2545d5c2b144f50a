/*
 * Lists the save record's fields in the file's order; renaming a key would orphan values already
 * saved under it.
 */
#include "game/meta/SavedData.h"

#include "engine/core/Reflection.h"

namespace game {

void SavedData::Reflect(engine::Fields<SavedData>& f) {
  f("inventory", &SavedData::inventory);
  f("playerName", &SavedData::playerName);
  f("playerSkins", &SavedData::playerSkins);
  f("vibrationEnabled", &SavedData::vibrationEnabled);
  f("audioEnabled", &SavedData::audioEnabled);
}

}  // namespace game
