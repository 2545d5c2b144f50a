/*
 * Runs the path from a click to the coins: OnClick opens a wait, hands its callback to the
 * rewarded video, and pays when that wait closes with a watched video. Update must keep ticking,
 * since the timeout is noticed only there.
 */
#include "game/ui/FreeCoinsRVButton.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "game/meta/AppController.h"
#include "game/meta/MetaDef.h"
#include "game/services/PublisherSdk.h"
#include "game/ui/UIIncrementableCounter.h"

namespace game {

void FreeCoinsRVButton::Reflect(engine::Fields<FreeCoinsRVButton>& f) {
  f("button", &FreeCoinsRVButton::button);
  f("cointsCounter", &FreeCoinsRVButton::cointsCounter);
  f("videoTimeout", &FreeCoinsRVButton::videoTimeout);
}

void FreeCoinsRVButton::Awake() {
  // Remembers which button already has the listener, so a repeated Awake does not add a second
  // one.
  if (!button || subscribedTo_.Get() == button.Get()) return;
  subscribedTo_ = button;
  engine::Ref<FreeCoinsRVButton> self(this);
  button->onClick.AddListener([self] {
    if (self) self->OnClick();
  });
}

int32_t FreeCoinsRVButton::Amount() const {
  return app && app->metaDef ? app->metaDef->freeCoinsRv : 0;
}

void FreeCoinsRVButton::Setup(AppController* controller) {
  app = controller;
  if (cointsCounter) cointsCounter->Init(Amount());
}

bool FreeCoinsRVButton::CanShow() const {
  return app && PublisherSdk::Current().IsRewardedVideoAvailable();
}

void FreeCoinsRVButton::OnClick() {
  if (!app || videoWait_.waiting()) return;
  engine::Ref<FreeCoinsRVButton> self(this);
  app->ShowRewardedVideo("shopFreeCoins",
                         videoWait_.Begin(videoTimeout, [self](bool answered, bool watched) {
                           // The button may be destroyed while the video plays, so the reference
                           // is checked before use. The amount is read at payout, not at the
                           // click.
                           if (!self || !answered || !watched || !self->app) return;
                           self->app->WinCurrencies(self->Amount());
                         }));
}

void FreeCoinsRVButton::Update() { videoWait_.Tick(); }

}  // namespace game
