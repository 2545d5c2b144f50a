#pragma once
// The game's transaction units: the categories it counts, the unit type with its built-in
// units (coins, best score, level counter), amounts of them and bundles of amounts.
//
//   inventory.AddReward(SavedDataTUType::CURRENCY, 50);
//   inventory.GetCount(SavedDataTUType::LEVEL_IDX);     // the index of the next level
//   SavedDataTU price(SavedDataTUCategory::CURRENCY, "", 300);

#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/FieldsFwd.h"
#include "game/foundation/TUTypeStrId.h"
#include "game/foundation/TransactionUnit.h"

namespace game {

// Stored as these integers in the save file.
enum class SavedDataTUCategory : int32_t {
  CURRENCY = 0,
  SKIN = 1,  // no built-in unit: skins are kept in the record's playerSkins
  BEST_SCORE_DEFAULT = 10,
  PLAYER_LEVEL = 11,
};

struct SavedDataTUType : TUTypeStrId<SavedDataTUCategory> {
  SavedDataTUType() = default;
  SavedDataTUType(SavedDataTUCategory category, std::string unitId)
      : TUTypeStrId(category, std::move(unitId)) {}

  static const SavedDataTUType CURRENCY;            // the player's coins
  static const SavedDataTUType BEST_SCORE_DEFAULT;  // the best score
  static const SavedDataTUType LEVEL_IDX;           // PLAYER_LEVEL: the next level's index

  static void Reflect(engine::Fields<SavedDataTUType>& f);
};

inline const SavedDataTUType SavedDataTUType::CURRENCY{SavedDataTUCategory::CURRENCY, ""};
inline const SavedDataTUType SavedDataTUType::BEST_SCORE_DEFAULT{
    SavedDataTUCategory::BEST_SCORE_DEFAULT, ""};
inline const SavedDataTUType SavedDataTUType::LEVEL_IDX{SavedDataTUCategory::PLAYER_LEVEL, ""};

struct SavedDataTU : TransactionUnit<SavedDataTUType> {
  SavedDataTU() = default;
  // Both take a 32-bit count and widen it.
  SavedDataTU(SavedDataTUCategory category, std::string unitId, int32_t unitCount)
      : TransactionUnit(SavedDataTUType(category, std::move(unitId)), unitCount) {}
  SavedDataTU(SavedDataTUType unitType, int32_t unitCount)
      : TransactionUnit(std::move(unitType), unitCount) {}

  static void Reflect(engine::Fields<SavedDataTU>& f);
};

struct SavedDataTUList : TransactionUnitList<SavedDataTU> {
  static void Reflect(engine::Fields<SavedDataTUList>& f);
};

}  // namespace game
