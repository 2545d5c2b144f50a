/*
 * Binds the shop and gacha definitions to their content keys, and checks a loaded MetaDef for
 * entries the shop can't work with. Validate walks the catalogue once, reporting bad entries and
 * collecting the rarities that hold priced skins, then asks FindCost for each of those rarities.
 * It only gathers text and changes nothing, so the caller decides what a problem means.
 */
#include "game/meta/MetaDef.h"

#include <fmt/core.h>

#include <set>

#include "engine/core/Reflection.h"

namespace game {

void RarityGachaCost::Reflect(engine::Fields<RarityGachaCost>& f) {
  f("rarity", &RarityGachaCost::rarity);
  f("cost", &RarityGachaCost::cost);
}

void GachaDef::Reflect(engine::Fields<GachaDef>& f) {
  f("gachaCostPerRarity", &GachaDef::gachaCostPerRarity);
  f("stepCount", &GachaDef::stepCount);
  f("stepStartDuration", &GachaDef::stepStartDuration);
  f("stepIncDuration", &GachaDef::stepIncDuration);
}

// Scans in list order, so when a rarity has two entries the first wins. The result points into
// gachaCostPerRarity and dangles once that vector is changed.
const RarityGachaCost* GachaDef::FindCost(PlayerSkinRarity rarity) const {
  for (const RarityGachaCost& c : gachaCostPerRarity) {
    if (c.rarity == rarity) return &c;
  }
  return nullptr;
}

void MetaDef::Reflect(engine::Fields<MetaDef>& f) {
  f("freeCoinsRv", &MetaDef::freeCoinsRv);
  f("playerSkins", &MetaDef::playerSkins);
  f("gachaDef", &MetaDef::gachaDef);
}

void MetaDef::RegisterTypes() {
  // This also registers the PlayerSkinRarity names, which a RarityGachaCost needs for its own
  // rarity field.
  PlayerSkinDef::RegisterTypes();
  engine::RegisterType<MetaDef>("MetaDef");
}

std::vector<std::string> MetaDef::Validate() const {
  std::vector<std::string> problems;
  const std::string who = "MetaDef " + name();
  if (playerSkins.empty()) {
    problems.push_back(who +
                       ": playerSkins is empty; the first skin is the default one, so the "
                       "catalogue needs at least one");
  }
  std::set<std::string> seen;
  std::set<PlayerSkinRarity> rarities;
  for (std::size_t i = 0; i < playerSkins.size(); ++i) {
    const PlayerSkinDef* skin = playerSkins[i].Get();
    if (skin == nullptr) {
      problems.push_back(fmt::format("{}: playerSkins/{} names no PlayerSkinDef", who, i));
      continue;
    }
    if (!seen.insert(skin->name()).second) {
      problems.push_back(
          fmt::format("{}: playerSkins/{}: skin {} is listed twice", who, i, skin->name()));
    }
    if (skin->purchaseCost < 0) {
      problems.push_back(fmt::format("{}: playerSkins/{}: skin {} has a negative purchaseCost {}",
                                     who, i, skin->name(), skin->purchaseCost));
    }
    // Only priced skins make a draw price necessary: with a free COMMON skin and a RARE one at
    // 500, only RARE is looked up below. A negative price counts as priced here, so one such skin
    // can lead to two problems.
    if (skin->purchaseCost != 0) rarities.insert(skin->rarity);
  }
  for (PlayerSkinRarity rarity : rarities) {
    const RarityGachaCost* cost = gachaDef.FindCost(rarity);
    if (cost == nullptr) {
      problems.push_back(
          fmt::format("{}: gachaDef/gachaCostPerRarity has no cost for {}, whose "
                      "skins would be drawn for free",
                      who, ToString(rarity)));
    } else if (cost->cost < 0) {
      problems.push_back(fmt::format("{}: gachaDef/gachaCostPerRarity: {} has a negative cost {}",
                                     who, ToString(rarity), cost->cost));
    }
  }
  return problems;
}

}  // namespace game
