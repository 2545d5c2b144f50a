#pragma once
// TransactionUnit<TUType>: an amount of one unit type (a reward to give, a cost to pay), and
// TransactionUnitList<TU>: a bundle of them. Counts are signed 64-bit and never clamped.
//
//   TransactionUnit<CoinType> price(coins, 250);
//   TransactionUnitList<TransactionUnit<CoinType>> rewards;
//   rewards.content.push_back(price);

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/FieldsFwd.h"

namespace game {

template <class TUType>
struct TransactionUnit {
  TUType type{};
  int64_t count = 0;

  TransactionUnit() = default;
  TransactionUnit(TUType unitType, int64_t unitCount)
      : type(std::move(unitType)), count(unitCount) {}

  static void Reflect(engine::Fields<TransactionUnit>& f) {
    f("type", &TransactionUnit::type);
    f("count", &TransactionUnit::count);
  }
};

template <class TU>
struct TransactionUnitList {
  std::vector<TU> content;

  static void Reflect(engine::Fields<TransactionUnitList>& f) {
    f("content", &TransactionUnitList::content);
  }
};

}  // namespace game
