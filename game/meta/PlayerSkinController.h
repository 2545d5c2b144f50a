#pragma once
// PlayerSkinController: the game's skin controller, over the catalogue of the MetaDef and the
// save record's playerSkins, with the gacha: a draw picks one locked skin of a rarity at
// random, and confirming it takes that rarity's price, unlocks the skin and puts it on.
//
//   PlayerSkinController skins(saves, metaDef,
//       [&](PlayerSkinDef& s) { core.SetPlayerSkin(&s); },      // dresses the player
//       [&](const auto& cost) { return app.TryPayCost(cost); });
//   if (PlayerSkinDef* won = skins.DrawGacha(PlayerSkinRarity::RARE, random)) {
//     ... the shop's highlight steps ...
//     skins.ConfirmGacha(*won);     // pays, unlocks, wears
//   }
//
// A draw takes no coins; only the confirmation pays. A rarity with no price of its own (a
// content error, reported at load) is never drawn rather than drawn for free.

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "game/foundation/SeededRandom.h"
#include "game/meta/CustomizableController.h"
#include "game/meta/MetaDef.h"
#include "game/meta/PlayerSkinData.h"
#include "game/meta/PlayerSkinDef.h"

namespace game {

class PlayerSkinController : public CustomizableController<PlayerSkinDef, PlayerSkinData> {
 public:
  PlayerSkinController(SavedDataController& saves, MetaDef& metaDef, ApplyDelegate apply,
                       PayDelegate pay);

  // The price of one draw of `rarity`: the first entry of the gacha's list for it, 0 when
  // there is none.
  int32_t GetGachaCost(PlayerSkinRarity rarity) const;
  // The rarity has a price and the coins cover it.
  bool CanDrawGacha(PlayerSkinRarity rarity);
  // The locked skins of `rarity`, in catalogue order (free skins are never in it).
  std::vector<PlayerSkinDef*> GetGachaPool(PlayerSkinRarity rarity);
  // One skin of the pool, uniformly (1 draw of `random`); nullptr when the draw can't be
  // paid or the pool is empty. Takes no coins.
  PlayerSkinDef* DrawGacha(PlayerSkinRarity rarity, SeededRandom& random);
  // Pays the draw of `gachaResult`'s rarity, then unlocks and selects it. False, with nothing
  // changed, when the payment is refused, the rarity has no price or the skin is already
  // unlocked (a second confirmation of the same draw charges nothing).
  bool ConfirmGacha(PlayerSkinDef& gachaResult);

 private:
  const RarityGachaCost* PriceOf(PlayerSkinRarity rarity) const;

  engine::Ref<MetaDef> metaDef_;
};

}  // namespace game
