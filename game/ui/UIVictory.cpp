/*
 * Runs the victory screen: it shows the score, rank and winnings, collects the coins plain or
 * multiplied after a rewarded video, and then leaves. Both ways of collecting set collecting_, so
 * the first to get there shuts out the other, and both continue in Exit. Exit raises leaveNext_,
 * directly or from an interstitial's answer, and Update turns that into Leave. Show clears all
 * this state and so has to come before each use.
 */
#include "game/ui/UIVictory.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/meta/ABFeatures.h"
#include "game/meta/ABFeaturesController.h"
#include "game/meta/AppController.h"
#include "game/round/CoreController.h"
#include "game/round/ScoreController.h"
#include "game/runners/Player.h"
#include "game/services/PublisherSdk.h"
#include "game/services/TextWrapper.h"
#include "game/ui/UIIncrementableCounter.h"
#include "game/ui/UIAmbiancesProgression.h"
#include "game/ui/UIRanking.h"
#include "game/ui/UIUtil.h"

namespace game {

void UIVictory::Reflect(engine::Fields<UIVictory>& f) {
  f.Inherit<UIMenu>();
  f("scoreCounter", &UIVictory::scoreCounter);
  f("levelCounter", &UIVictory::levelCounter);
  f("best", &UIVictory::best);
  f("rank", &UIVictory::rank);
  f("collectButton", &UIVictory::collectButton);
  f("collectCurrencies", &UIVictory::collectCurrencies);
  f("collectMultButton", &UIVictory::collectMultButton);
  f("collectMultCurrencies", &UIVictory::collectMultCurrencies);
  f("collectMultiplier", &UIVictory::collectMultiplier);
  f("collectDuration", &UIVictory::collectDuration);
  f("ranking", &UIVictory::ranking);
  f("ambianceProgressionCont", &UIVictory::ambianceProgressionCont);
  f("ambianceProgression", &UIVictory::ambianceProgression);
  f("coreController", &UIVictory::coreController);
  f("videoTimeout", &UIVictory::videoTimeout);
  f("interstitialTimeout", &UIVictory::interstitialTimeout);
}

namespace {
void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}
}  // namespace

// Both controllers must be set before this runs, since a listener is added only to one that is
// present.
void UIVictory::OnSetup() {
  engine::Ref<UIVictory> self(this);
  if (appController) {
    appController->onBestScoreChanged.AddListener([self] {
      // Keeps the stored value and not just a flag, because Show compares it with the score on
      // display.
      if (self && self->appController) self->newBest_ = self->appController->GetBestScore();
    });
  }
  if (coreController) {
    // A best stored in an earlier round is no news for this one.
    coreController->onGameStarted.AddListener([self] {
      if (self) self->newBest_.reset();
    });
  }
}

engine::Transform* UIVictory::PlayerTransform() const {
  Player* player = coreController ? coreController->CurrentPlayer() : nullptr;
  return player != nullptr ? &player->transform() : nullptr;
}

int32_t UIVictory::MultipliedWon(int32_t multiplier) const {
  // What the multiply button will pay, bounded as the payment is.
  return coreController ? coreController->currencies().MultipliedCurrencyWon(multiplier) : 0;
}

int32_t UIVictory::CurrenciesWon() const {
  return coreController ? coreController->currencies().CurrenciesWon : 0;
}

// Without a round controller the factor is 1, which MultiplyCollectAndContinue takes as no offer.
int32_t UIVictory::FixedMultiplier() const {
  return coreController ? coreController->currencies().Def.currencyMultiplier : 1;
}

void UIVictory::Show() {
  UIMenu::Show();
  // Routines of an earlier showing stop before the flags are reset; an old Exit still waiting
  // would otherwise raise leaveNext_ and close the new showing.
  StopAllRoutines();
  videoWait_.Cancel();
  exitWait_.Cancel();
  collecting_ = false;
  left_ = false;
  leaveNext_ = false;
  const int64_t score = coreController && coreController->scoreController
                            ? coreController->scoreController->Score
                            : 0;
  if (scoreCounter) {
    scoreCounter->Init(0);
    scoreCounter->SetTargetValue(score);
  }
  if (levelCounter && appController) levelCounter->Init(appController->GetPlayerLevel());
  if (best) {
    // The mark needs a best announced during this round, equal to this score and still the stored
    // one. With 120 in all three it shows; a score of 120 that merely equals an older best, with
    // no change announced, leaves newBest_ empty and the mark hidden.
    const bool stored = newBest_.has_value() && *newBest_ == score && appController &&
                        appController->GetBestScore() == score;
    best->SetActive(stored);
  }
  if (rank && coreController) rank->SetText(UIUtil::AddOrdinal(coreController->GetPlayerRank()));
  if (ranking && coreController) {
    ranking->Setup(*coreController);
    ranking->SetBig();
  }
  SetActive(collectButton, true);
  // Availability is asked once per showing; a video that becomes available later does not bring
  // the button up.
  SetActive(collectMultButton, PublisherSdk::Current().IsRewardedVideoAvailable());
  if (collectCurrencies) collectCurrencies->Init(CurrenciesWon());
  // Comes after the button's state is set, because the countdown may hide the button again. In the
  // fixed case currentMult keeps one value for the whole showing.
  if (ABFeaturesController::IsActive(ABFeatures::FEAT_DECREMENT_RV_MULT)) {
    StartRoutine(DecrementMultiplier());
  } else {
    const int32_t mult = FixedMultiplier();
    currentMult = mult;
    if (collectMultCurrencies) collectMultCurrencies->Init(MultipliedWon(mult));
    if (collectMultiplier) collectMultiplier->Init(mult);
  }
  if (ambianceProgression) {
    ambianceProgression->Refresh();
    ambianceProgression->Victory();
  }
}

void UIVictory::Hide() {
  UIMenu::Hide();
  // Forgets the best on leaving, so that it cannot mark a later showing.
  newBest_.reset();
}

// Counts the offer down by one every dt seconds. From a maximum of 4 it offers 4, 3 and 2 for dt
// each, then reaches 1, hides the button and ends. Without a round controller it starts at 0 and
// hides the button on the first pass.
engine::Routine UIVictory::DecrementMultiplier() {
  const CoreCurrenciesDef* def = coreController ? &coreController->currencies().Def : nullptr;
  currentMult = def != nullptr ? def->decrementMultMax : 0;
  const float dt = def != nullptr ? def->decrementMultDt : 0.0f;
  while (true) {
    if (currentMult < 2) {
      SetActive(collectMultButton, false);
      co_return;
    }
    if (collectMultCurrencies) collectMultCurrencies->SetTargetValue(MultipliedWon(currentMult));
    if (collectMultiplier) collectMultiplier->SetTargetValue(currentMult);
    co_await engine::Seconds(dt);
    --currentMult;
  }
}

void UIVictory::MultiplyCollectAndContinue() {
  if (collecting_ || videoWait_.waiting() || !appController) return;
  const bool decrement = ABFeaturesController::IsActive(ABFeatures::FEAT_DECREMENT_RV_MULT);
  // The factor is fixed at the tap and captured by the callback, so a countdown that runs on
  // during the video does not lower the payment.
  const int32_t multiplier = decrement ? currentMult : FixedMultiplier();
  if (multiplier < 2) return;  // the offer ran out
  engine::Ref<UIVictory> self(this);
  appController->ShowRewardedVideo(
      "multiplyCoins",
      videoWait_.Begin(videoTimeout, [self, multiplier](bool answered, bool watched) {
        // Only a video that was answered and watched pays. Otherwise collecting_ stays false, and
        // the player can still collect or try again.
        if (self && answered && watched) self->OnMultiplyWatched(multiplier);
      }));
}

void UIVictory::OnMultiplyWatched(int32_t multiplier) {
  // Checked again because the plain collect may have run while the video was awaited.
  if (collecting_ || !coreController) return;
  collecting_ = true;
  CoreCurrenciesController& currencies = coreController->currencies();
  // Multiplies before collecting, with the factor handed over from the tap and not the current
  // one.
  currencies.MultiplyCurrencies(PlayerTransform(), multiplier);
  currencies.Collect(PlayerTransform());
  SetActive(collectButton, false);
  SetActive(collectMultButton, false);
  // No interstitial here, since the player has just watched a video.
  StartRoutine(Exit(/*withInterstitial=*/false));
}

void UIVictory::CollectAndContinue() {
  if (collecting_ || !coreController) return;
  // Set before the wait is cancelled, so even an answer arriving during the cancel finds the coins
  // taken.
  collecting_ = true;
  videoWait_.Cancel();  // a video answer that comes now changes nothing
  coreController->currencies().Collect(PlayerTransform());
  SetActive(collectButton, false);
  SetActive(collectMultButton, false);
  StartRoutine(Exit(/*withInterstitial=*/true));
}

engine::Routine UIVictory::Exit(bool withInterstitial) {
  // Leaves the collecting effect its time on screen, counted in real seconds so that a change of
  // game speed does not stretch it.
  co_await engine::RealSeconds(collectDuration);
  if (!withInterstitial) {
    leaveNext_ = true;
    co_return;
  }
  engine::Ref<UIVictory> self(this);
  // The answer may come at once, from inside this call: the screen leaves on its next frame,
  // never from within the SDK's callback.
  PublisherSdk::Current().ShowInterstitial(exitWait_.BeginInterstitial(interstitialTimeout,
                                                                       [self](bool, bool) {
                                                                         // Any answer lets the player leave, whatever its two
                                                                         // values say.
                                                                         if (self)
                                                                           self->leaveNext_ = true;
                                                                       }),
                                           /*ignoreConditions=*/false, "");
}

void UIVictory::Leave() {
  // Guards Quit against a second call in the same showing; the flag is set before Quit, so a call
  // back into Leave from there returns at once.
  if (left_) return;
  left_ = true;
  if (appController) appController->Quit();
  Hide();
}

void UIVictory::Update() {
  UIMenu::Update();
  // The waits are ticked before the flag is read, so a leave raised during a tick happens in this
  // same frame.
  videoWait_.Tick();
  exitWait_.Tick();
  if (leaveNext_) {
    // Cleared first, so that Leave does not run again on the next frame.
    leaveNext_ = false;
    Leave();
  }
}

}  // namespace game
