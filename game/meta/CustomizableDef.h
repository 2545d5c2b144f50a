#pragma once
// CustomizableDef: the base of every customization the player can own (skins today). The
// asset's name is its id in the save record; a price of 0 makes it free, that is always
// unlocked, without any saved entry.
//
//   {"asset": "PlayerSkinDef", "name": "Bunny", "purchaseCost": 500, ...}

#include <cstdint>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class Fields;
class Sprite;
}  // namespace engine

namespace game {

class CustomizableDef : public engine::Object {
 public:
  int64_t purchaseCost = 0;               // coins; 0: free
  engine::Ref<engine::Sprite> thumbnail;  // the shop's picture of it

  int64_t GetPurchaseCost() const { return purchaseCost; }

  static void Reflect(engine::Fields<CustomizableDef>& f);
};

}  // namespace game
