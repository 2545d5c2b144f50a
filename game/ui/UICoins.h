#pragma once
// UICoins: the coin counter of the always-present HUD layer, and the coins that fly to it. The
// counter counts to the balance whenever it changes; a win makes up to maxCoins coin icons fly
// from the place of the win in the 3D world to the counter, spread over
// maxPoppingCoinGroupDuration for a big win, minPoppinCoinDT apart for a small one. Wins in
// quick succession queue their coins behind each other. The coins are decoration: the balance
// changes through the counter alone.
//
// maxCoins defaults to a small cap (every coin is a live object while it flies), not one
// icon per coin won.

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Types.h"
#include "game/services/SFX.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

namespace game {

class AppController;
class CoreController;
class UIIncrementableCounter;
class UIMoveToTarget;

class UICoins : public engine::Behaviour {
 public:
  engine::Ref<UIIncrementableCounter> coinsCounter;
  engine::Ref<UIMoveToTarget> poppingCurrencyPrefab;
  engine::Ref<engine::RectTransform> currencyTargetPos;
  engine::Ref<engine::Transform> poppingCont;
  float minPoppinCoinDT = 0.08f;
  float maxPoppingCoinGroupDuration = 0.8f;
  engine::Vector3 maxPoppingCoinGroupDelta{0.6f, 0.6f, 0.6f};
  int32_t maxCoins = 20;
  SFX collectCoinSFX;      // once per group of coins launched (even an empty one)
  SFX collectCoinDoneSFX;  // as each coin reaches the counter

  // Run-time.
  engine::Ref<AppController> appController;
  float nextPoppingCoinMinTime = 0.0f;

  // Shows the balance at once and follows it from then on.
  void Setup(AppController* app);
  void RefreshCurrency();
  // Listens to the round's wins (the coins are launched from where they were won).
  void ListenToRound(CoreController& core);
  void OnWinCurrency(int32_t count, engine::Transform* from);

  static void Reflect(engine::Fields<UICoins>& f);

 private:
  engine::Routine PopCoin(float delay, engine::Vector3 from, engine::Vector3 delta);
};

}  // namespace game
