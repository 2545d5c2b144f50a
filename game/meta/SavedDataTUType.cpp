/*
 * Reflects the game's unit type, amount and bundle through the foundation templates they derive
 * from, with no fields of their own.
 */
#include "game/meta/SavedDataTUType.h"

#include "engine/core/Reflection.h"

namespace game {

void SavedDataTUType::Reflect(engine::Fields<SavedDataTUType>& f) {
  f.Inherit<TUTypeStrId<SavedDataTUCategory>>();
}

void SavedDataTU::Reflect(engine::Fields<SavedDataTU>& f) {
  f.Inherit<TransactionUnit<SavedDataTUType>>();
}

void SavedDataTUList::Reflect(engine::Fields<SavedDataTUList>& f) {
  f.Inherit<TransactionUnitList<SavedDataTU>>();
}

}  // namespace game
