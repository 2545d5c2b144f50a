/*
 * Keeps the coin counter on the balance and launches the flying coins. Balance changes reach
 * RefreshCurrency, while a round's wins reach OnWinCurrency, which starts one PopCoin routine per
 * coin. All wins share nextPoppingCoinMinTime, the earliest time the next coin may leave.
 */
#include "game/ui/UICoins.h"

#include <algorithm>
#include <memory>
#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quat.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/PoolsManager.h"
#include "game/foundation/UIUtils.h"
#include "game/meta/AppController.h"
#include "game/round/CoreController.h"
#include "game/ui/UIIncrementableCounter.h"
#include "game/ui/UIMoveToTarget.h"

namespace game {

namespace {
// The coins' scatter and curve bends are looks only: their own generator, never the round's.
std::mt19937& CosmeticRandom() {
  static std::mt19937 random(std::random_device{}());
  return random;
}
float Uniform(float a, float b) {
  return std::uniform_real_distribution<float>(a, b)(CosmeticRandom());
}
}  // namespace

void UICoins::Reflect(engine::Fields<UICoins>& f) {
  f("coinsCounter", &UICoins::coinsCounter);
  f("poppingCurrencyPrefab", &UICoins::poppingCurrencyPrefab);
  f("currencyTargetPos", &UICoins::currencyTargetPos);
  f("poppingCont", &UICoins::poppingCont);
  f("minPoppinCoinDT", &UICoins::minPoppinCoinDT);
  f("maxPoppingCoinGroupDuration", &UICoins::maxPoppingCoinGroupDuration);
  f("maxPoppingCoinGroupDelta", &UICoins::maxPoppingCoinGroupDelta);
  f("maxCoins", &UICoins::maxCoins);
  f("collectCoinSFX", &UICoins::collectCoinSFX);
  f("collectCoinDoneSFX", &UICoins::collectCoinDoneSFX);
}

void UICoins::Setup(AppController* app) {
  appController = app;
  if (!appController) return;
  RefreshCurrency();
  if (coinsCounter) coinsCounter->Init(appController->GetCurrencies());
  // The listener holds a Ref and tests it, so a late event finds nothing to do once this object is
  // gone. Each Setup adds another listener.
  engine::Ref<UICoins> self(this);
  appController->onCurrenciesChanged.AddListener([self] {
    if (self) self->RefreshCurrency();
  });
}

void UICoins::RefreshCurrency() {
  if (coinsCounter && appController) coinsCounter->SetTargetValue(appController->GetCurrencies());
}

void UICoins::ListenToRound(CoreController& core) {
  engine::Ref<UICoins> self(this);
  core.currencies().onWinCurrencies.AddListener([self](int32_t count, engine::Transform* from) {
    if (self) self->OnWinCurrency(count, from);
  });
}

void UICoins::OnWinCurrency(int32_t count, engine::Transform* from) {
  float spacing = minPoppinCoinDT;
  // A zero or negative count launches no coin, though the sound below still plays.
  const int32_t n = std::max(0, std::min(count, maxCoins));
  // With the defaults, 5 coins would get 0.16 s each and are held to 0.08, while 20 coins get
  // 0.04.
  if (n > 1) spacing = std::clamp(maxPoppingCoinGroupDuration / n, 0.0f, minPoppinCoinDT);
  const engine::Vector3 origin = from != nullptr ? from->position() : engine::Vector3(0.0f);
  engine::Vector3 delta(0.0f);
  for (int32_t i = 0; i < n; ++i) {
    const float now = engine::Time::time();
    const float delay = now < nextPoppingCoinMinTime ? nextPoppingCoinMinTime - now : 0.0f;
    StartRoutine(PopCoin(delay, origin, delta));
    const engine::Vector3& d = maxPoppingCoinGroupDelta;
    delta = {Uniform(-d.x, d.x), Uniform(-d.y, d.y), Uniform(-d.z, d.z)};
    // The queue outlives this call. With 0.08 spacing, two coins at time 10 leave at 10 and 10.08
    // and set this to 10.16, so a win at 10.05 waits 0.11.
    nextPoppingCoinMinTime = now + delay + spacing;
  }
  collectCoinSFX.Play(&transform());
}

// Position and offset are taken by value because the routine may resume long after the caller
// returned.
engine::Routine UICoins::PopCoin(float delay, engine::Vector3 from, engine::Vector3 delta) {
  if (delay > 0.0f) co_await engine::Seconds(delay);
  if (!poppingCurrencyPrefab) co_return;
  UIMoveToTarget* coin =
      PoolsManager::InstantiatePrefab(*poppingCurrencyPrefab, poppingCont.Get(),
                                      engine::Vector3(0.0f), engine::QuaternionIdentity(), false);
  if (coin == nullptr) co_return;
  // Overwrites the last key's tangent, so a reused coin gets a fresh bend instead of adding to the
  // old one.
  if (!coin->xCurve.keys.empty()) coin->xCurve.keys.back().inTangent = Uniform(0.0f, 5.0f);
  if (auto* rt = dynamic_cast<engine::RectTransform*>(&coin->transform())) {
    UIUtils::AlignToWorldPosition(from + delta, *rt);
  }
  coin->target = currencyTargetPos;
  if (collectCoinDoneSFX.IsSet()) {
    // Once for this flight: the pooled coin flies again later with a listener of its own.
    auto id = std::make_shared<engine::ListenerId>();
    engine::Ref<UICoins> self(this);
    engine::Ref<UIMoveToTarget> flying(coin);
    *id = coin->onMoveDone.AddListener([self, flying, id] {
      // The id is shared because this lambda is made before AddListener returns the value it
      // needs.
      if (flying) flying->onMoveDone.RemoveListener(*id);
      if (self) self->collectCoinDoneSFX.Play(&self->transform());
    });
  }
  coin->destroyOnEnd = true;
  // Switched on only after place, target and listener are set, so it never shows where it was
  // left.
  coin->gameObject().SetActive(true);
  coin->StartMove();
}

}  // namespace game
