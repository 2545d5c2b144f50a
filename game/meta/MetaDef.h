#pragma once
// MetaDef: the meta game's definitions: the skin catalogue in shop order (the first skin is
// the default one) and the gacha's prices and timings.
//
//   {"asset": "MetaDef", "name": "MetaDef", "freeCoinsRv": 150,
//    "playerSkins": ["Classic", "Bunny", ...],
//    "gachaDef": {"gachaCostPerRarity": [{"rarity": "COMMON", "cost": 300}, ...],
//                 "stepCount": 14, "stepStartDuration": 0.05, "stepIncDuration": 0.02}}
//
// Validate() names what the game can't sell soundly (an empty catalogue, a negative price, a
// rarity with no draw price); the scene assembly reports each as a content error at load.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "game/meta/PlayerSkinDef.h"

namespace game {

struct RarityGachaCost {
  PlayerSkinRarity rarity = PlayerSkinRarity::COMMON;
  int32_t cost = 0;  // coins

  static void Reflect(engine::Fields<RarityGachaCost>& f);
};

struct GachaDef {
  std::vector<RarityGachaCost> gachaCostPerRarity;
  int32_t stepCount = 0;           // highlight steps the shop shows before the result
  float stepStartDuration = 0.0f;  // seconds of the first step
  float stepIncDuration = 0.0f;    // seconds added after each step

  // The first entry of `rarity`, or nullptr.
  const RarityGachaCost* FindCost(PlayerSkinRarity rarity) const;

  static void Reflect(engine::Fields<GachaDef>& f);
};

class MetaDef : public engine::Object {
 public:
  int32_t freeCoinsRv = 0;  // coins of the shop's free-coins video
  std::vector<engine::Ref<PlayerSkinDef>> playerSkins;
  GachaDef gachaDef;

  // One line per problem, empty when the definitions are sound.
  std::vector<std::string> Validate() const;

  static void Reflect(engine::Fields<MetaDef>& f);
  static void RegisterTypes();
};

}  // namespace game
