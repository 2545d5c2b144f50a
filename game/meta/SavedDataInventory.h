#pragma once
// SavedDataInventory: the inventory kept in the save record (coins, best score, level counter).

#include "game/foundation/Inventory.h"
#include "game/meta/SavedDataTUType.h"

namespace game {

using SavedDataInventory = Inventory<SavedDataTUType>;

}  // namespace game
