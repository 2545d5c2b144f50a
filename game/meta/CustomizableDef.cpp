/*
 * Registers the price and thumbnail, the fields shared by every kind of customization asset.
 */
#include "game/meta/CustomizableDef.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Sprite.h"

namespace game {

void CustomizableDef::Reflect(engine::Fields<CustomizableDef>& f) {
  f("purchaseCost", &CustomizableDef::purchaseCost);
  f("thumbnail", &CustomizableDef::thumbnail);
}

}  // namespace game
