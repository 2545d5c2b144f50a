#pragma once
// SavedData: everything the game keeps between runs, written whole by the save controller as
// one compact JSON object with every key present, in this order:
//
//   {"inventory":{"keys":[{"type":0,"id":""},{"type":11,"id":""}],"values":[120,3]},
//    "playerName":"","playerSkins":{"currentId":"Skin_Default","customizablesList":
//    [{"id":"Skin_Default","unlocked":true}]},"vibrationEnabled":true,"audioEnabled":true}
//
// (shown wrapped; the file has no white space). Inventory entries appear in the order they
// were first created; a missing one counts 0. Only AppController, AppSettings and the skin
// controller change the record, always through the scene's SavedDataController.

#include <string>

#include "engine/core/FieldsFwd.h"
#include "game/meta/PlayerSkinData.h"
#include "game/meta/SavedDataInventory.h"

namespace game {

struct SavedData {
  SavedDataInventory inventory;
  std::string playerName;  // "" until the default name is first needed
  PlayerSkinsData playerSkins;
  bool vibrationEnabled = true;
  bool audioEnabled = true;

  static void Reflect(engine::Fields<SavedData>& f);
};

}  // namespace game
