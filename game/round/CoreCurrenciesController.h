#pragma once
// CoreCurrenciesController: the coins the player won in the round, held until the victory
// screen hands them over (once), optionally multiplied (once). Owned by the round controller.
// The count is 32-bit: sums and products that would pass its range stop at its ends instead
// of wrapping round to a negative count (or a small one).

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/Event.h"
#include "engine/core/Transform.h"
#include "game/round/CoreDef.h"

namespace game {

class CoreCurrenciesController {
 public:
  CoreCurrenciesDef Def;
  int32_t CurrenciesWon = 0;
  bool CurrenciesMultiplied = false;
  bool Collected = false;
  engine::Event<int32_t, engine::Transform*> onWinCurrencies;  // (count, from)
  engine::Event<> onMultiplyCurrencies;

  void Setup(const CoreCurrenciesDef& def) { Def = def; }
  void Reset() {
    CurrenciesWon = 0;
    CurrenciesMultiplied = false;
    Collected = false;
  }
  void WinCurrency(int32_t count, engine::Transform* /*from*/) {
    CurrenciesWon = Clamped(int64_t{CurrenciesWon} + count);
  }
  int32_t MultipliedCurrencyWon() const { return MultipliedCurrencyWon(Def.currencyMultiplier); }
  int32_t MultipliedCurrencyWon(int32_t multiplier) const {
    return Clamped(int64_t{multiplier} * CurrenciesWon);
  }
  void MultiplyCurrencies(engine::Transform* from) {
    MultiplyCurrencies(from, Def.currencyMultiplier);
  }
  void MultiplyCurrencies(engine::Transform* /*from*/, int32_t multiplier) {
    if (CurrenciesMultiplied) return;
    CurrenciesMultiplied = true;
    CurrenciesWon = MultipliedCurrencyWon(multiplier);
    onMultiplyCurrencies.Invoke();
  }
  void Collect(engine::Transform* from) {
    if (Collected) return;
    Collected = true;
    onWinCurrencies.Invoke(CurrenciesWon, from);
  }

 private:
  static int32_t Clamped(int64_t count) {
    return static_cast<int32_t>(std::clamp<int64_t>(count, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
  }
};

}  // namespace game
