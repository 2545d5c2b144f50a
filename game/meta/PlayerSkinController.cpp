/*
 * Ties the generic customizable controller to the MetaDef's skins and the save record's
 * playerSkins, and adds the gacha. DrawGacha checks the price and picks from the locked skins
 * without touching the save; ConfirmGacha looks the price up again, pays, and only then unlocks
 * and selects the skin.
 */
#include "game/meta/PlayerSkinController.h"

#include "engine/core/Log.h"
#include "game/foundation/RandomExtensions.h"

namespace game {

PlayerSkinController::PlayerSkinController(SavedDataController& saves, MetaDef& metaDef,
                                           ApplyDelegate apply, PayDelegate pay)
    : CustomizableController(
          saves,
          [meta = engine::Ref<MetaDef>(&metaDef)] {
            std::vector<PlayerSkinDef*> list;
            // The lambda holds a Ref of its own because the base class is constructed before
            // metaDef_ is. It is tested at each call, so a MetaDef that has gone gives an empty
            // list.
            if (!meta) return list;
            for (const auto& skin : meta->playerSkins) list.push_back(skin.Get());
            return list;
          },
          [](SavedData& data) -> CustomizablesDataBase<PlayerSkinData>& {
            return data.playerSkins;
          },
          std::move(apply), std::move(pay)),
      metaDef_(&metaDef) {}

// Finds the price a draw may go by: an entry of 300 or 0 is returned, while one of -5 counts as no
// price.
const RarityGachaCost* PlayerSkinController::PriceOf(PlayerSkinRarity rarity) const {
  const RarityGachaCost* cost = metaDef_ ? metaDef_->gachaDef.FindCost(rarity) : nullptr;
  return cost != nullptr && cost->cost >= 0 ? cost : nullptr;
}

// Gives the listed number unfiltered, so 0 can mean a missing entry or a price of 0. Decisions
// about a draw go through PriceOf instead.
int32_t PlayerSkinController::GetGachaCost(PlayerSkinRarity rarity) const {
  const RarityGachaCost* cost = metaDef_ ? metaDef_->gachaDef.FindCost(rarity) : nullptr;
  return cost != nullptr ? cost->cost : 0;
}

bool PlayerSkinController::CanDrawGacha(PlayerSkinRarity rarity) {
  const RarityGachaCost* cost = PriceOf(rarity);
  if (cost == nullptr) return false;
  return savedDataController().SavedData().inventory.HasCost(
      TransactionUnit<SavedDataTUType>(SavedDataTUType::CURRENCY, cost->cost));
}

std::vector<PlayerSkinDef*> PlayerSkinController::GetGachaPool(PlayerSkinRarity rarity) {
  std::vector<PlayerSkinDef*> pool;
  for (PlayerSkinDef* skin : GetDefList()) {
    // A negative price is a content error: such a skin is never handed out.
    if (skin->rarity != rarity || skin->GetPurchaseCost() < 0) continue;
    if (!IsUnlocked(*skin)) pool.push_back(skin);
  }
  return pool;
}

PlayerSkinDef* PlayerSkinController::DrawGacha(PlayerSkinRarity rarity, SeededRandom& random) {
  if (!CanDrawGacha(rarity)) return nullptr;
  const std::vector<PlayerSkinDef*> pool = GetGachaPool(rarity);
  if (pool.empty()) return nullptr;
  return RandomExtensions::ListElem(random, pool);
}

bool PlayerSkinController::ConfirmGacha(PlayerSkinDef& gachaResult) {
  const RarityGachaCost* cost = PriceOf(gachaResult.rarity);
  if (cost == nullptr) {
    engine::Log::Error(std::string("No gacha price for ") + ToString(gachaResult.rarity) + ": " +
                       gachaResult.name() + " is not given away");
    return false;
  }
  // Tested before Pay, so confirming the same draw twice costs nothing the second time.
  if (IsUnlocked(gachaResult)) {
    engine::Log::Warning(gachaResult.name() + " is already unlocked: the draw charged nothing");
    return false;
  }
  // Payment comes before the unlock, so a refusal leaves the skin locked and the selection as it
  // was.
  if (!Pay(TransactionUnit<SavedDataTUType>(SavedDataTUType::CURRENCY, cost->cost))) return false;
  SetUnlocked(gachaResult);
  SetCurrentValue(gachaResult);
  return true;
}

}  // namespace game
