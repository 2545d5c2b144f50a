#pragma once
// Inventory<TUType>: how many of each unit type the player owns; an absent type counts 0.
// Stored as a SerializableDictionary (two parallel lists, entries in creation order).
//
//   SavedDataInventory& inv = saves.SavedData().inventory;
//   inv.AddReward(SavedDataTUType::CURRENCY, 50);
//   if (inv.PayCost(SavedDataTU(SavedDataTUType::CURRENCY, 30))) ...   // false: nothing paid
//
// All arithmetic is signed 64-bit and nothing is clamped: a negative reward may take a count
// below zero, SetCount stores anything. Only PayCost refuses to go below the cost it checks.
// The inventory never saves itself: whoever changes it calls the save controller's SaveData().

#include <cstdint>

#include "game/foundation/SerializableDictionary.h"
#include "game/foundation/TUTypeStrId.h"
#include "game/foundation/TransactionUnit.h"

namespace game {

template <class TUType>
class Inventory : public SerializableDictionary<TUType, int64_t, TUTypeHash> {
 public:
  using Base = SerializableDictionary<TUType, int64_t, TUTypeHash>;

  // The stored count; 0 (and no entry made) for a type never given a value.
  int64_t GetCount(const TUType& type) const {
    const int64_t* count = this->Find(type);
    return count != nullptr ? *count : 0;
  }

  template <class TU>
  void AddReward(const TU& tu) {
    AddReward(tu.type, tu.count);
  }
  // Adds count to the entry, creating it with count when absent.
  void AddReward(const TUType& type, int64_t count) {
    if (int64_t* stored = this->Find(type)) {
      *stored = Wrap(static_cast<uint64_t>(count) + static_cast<uint64_t>(*stored));
    } else {
      this->Add(type, count);
    }
  }
  template <class TUList>
  void AddRewards(const TUList& rewards) {
    for (const auto& tu : rewards.content) AddReward(tu);
  }

  void SetCount(const TUType& type, int64_t count) { (*this)[type] = count; }

  // A zero cost is always affordable; otherwise the type needs an entry holding at least it.
  template <class TU>
  bool HasCost(const TU& tu) const {
    if (tu.count == 0) return true;
    const int64_t* stored = this->Find(tu.type);
    return stored != nullptr && *stored >= tu.count;
  }
  // Subtracts the cost when HasCost; otherwise changes nothing and returns false.
  template <class TU>
  bool PayCost(const TU& tu) {
    if (tu.count == 0) return true;
    if (!HasCost(tu)) return false;
    int64_t& stored = *this->Find(tu.type);
    stored = Wrap(static_cast<uint64_t>(stored) - static_cast<uint64_t>(tu.count));
    return true;
  }

  static void Reflect(engine::Fields<Inventory>& f) { f.template Inherit<Base>(); }

 private:
  // Two's-complement wrap-around instead of signed overflow, which C++ leaves undefined.
  static int64_t Wrap(uint64_t value) { return static_cast<int64_t>(value); }
};

}  // namespace game
