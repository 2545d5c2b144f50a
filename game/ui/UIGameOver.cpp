/*
 * Handles the moments after a lost round, as a timed revive offer or as a plain retry state. Show
 * clears what an earlier showing left and picks one of the two; Update then advances both ad
 * waits, the offer's countdown and the delayed exit. Respawn and Quit only start an ad, and what
 * follows depends on how its wait ends. Once Quit has set leaving_, further calls to Respawn and
 * Quit are ignored until the next Show.
 */
#include "game/ui/UIGameOver.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "game/meta/AppController.h"
#include "game/round/CoreController.h"
#include "game/round/CoreDef.h"
#include "game/services/PublisherSdk.h"
#include "game/ui/UIIncrementableGauge.h"

namespace game {

void UIGameOver::Reflect(engine::Fields<UIGameOver>& f) {
  f.Inherit<UIMenu>();
  f("retryCont", &UIGameOver::retryCont);
  f("respawnCont", &UIGameOver::respawnCont);
  f("respawnGauge", &UIGameOver::respawnGauge);
  f("coreController", &UIGameOver::coreController);
  f("videoTimeout", &UIGameOver::videoTimeout);
  f("interstitialTimeout", &UIGameOver::interstitialTimeout);
}

// The offer has no flag of its own: the active state of respawnCont is the flag, so hiding that
// object also stops the countdown in Update.
bool UIGameOver::offering() const { return respawnCont && respawnCont->activeSelf(); }

void UIGameOver::Show() {
  UIMenu::Show();
  // The screen is reused, so waits and flags from an earlier showing must not carry over into this
  // one.
  videoWait_.Cancel();
  exitWait_.Cancel();
  leaving_ = false;
  quitNext_ = false;
  showTime = engine::Time::unscaledTime();
  // The controller's own definition comes first, then GetCoreDef(). With neither, the duration is
  // 0, which rules out an offer and so keeps Update from dividing by zero.
  const CoreDef* def = coreController ? (coreController->def ? coreController->def.Get()
                                                             : coreController->GetCoreDef())
                                      : nullptr;
  duration = def != nullptr ? def->maxRespawnDuration : 0.0f;
  // No authoring environment runs this game: the offer needs a video to show.
  const bool offer = coreController && !coreController->RespawnDone() && duration > 0.0f &&
                     PublisherSdk::Current().IsRewardedVideoAvailable();
  if (retryCont) retryCont->SetActive(!offer);
  if (respawnCont) respawnCont->SetActive(offer);
  if (respawnGauge) respawnGauge->QuickResetToLevel(0, 1.0f);
  if (offer) engine::Time::SetTimeScale(kSlowMotion);
}

void UIGameOver::EndOffer() {
  if (respawnCont) respawnCont->SetActive(false);
  if (retryCont) retryCont->SetActive(true);
}

void UIGameOver::Update() {
  UIMenu::Update();
  videoWait_.Tick();
  exitWait_.Tick();
  // The interstitial's callback only sets this flag, so the screen is left from here and not from
  // inside the callback. It is cleared first so that the exit runs once.
  if (quitNext_) {
    quitNext_ = false;
    if (appController) {
      appController->Quit();
    } else if (coreController) {
      coreController->Restart();  // a look at one level: the same round again
    }
    return;
  }
  if (!offering()) return;
  // The offer's time is the player's: while the game is paused (in the background, or
  // counting down to resume) it stands still.
  if (engine::Time::paused()) showTime += engine::Time::unscaledDeltaTime();
  // Share of the offer left, from 1 down to 0: with a duration of 5, 2 seconds after the Show it
  // is 0.6. Moving showTime forward by each paused frame keeps the difference, and so the bar,
  // unchanged.
  const float t = 1.0f - (engine::Time::unscaledTime() - showTime) / duration;
  if (t > 0.0f) {
    if (respawnGauge) respawnGauge->SetTargetValue(t, 0);
  } else {
    // A video wait already begun is not cancelled here, so a video watched past the end of the
    // offer can still revive the runner.
    EndOffer();
    engine::Time::SetTimeScale(1.0f);
  }
}

void UIGameOver::Respawn() {
  // A second tap while an answer is awaited must not request another video.
  if (leaving_ || videoWait_.waiting() || !appController) return;
  engine::Time::SetTimeScale(1.0f);
  engine::Ref<UIGameOver> self(this);
  appController->ShowRewardedVideo(
      "respawn", videoWait_.Begin(videoTimeout, [self](bool answered, bool watched) {
        // A wait that ends unanswered, or a video not watched through, changes nothing here, and
        // the countdown goes on.
        if (self && answered && watched) self->OnRespawnWatched();
      }));
}

void UIGameOver::OnRespawnWatched() {
  // Only a round still lost, and only once: the player may have left meanwhile.
  if (leaving_ || !coreController || coreController->RespawnDone() ||
      coreController->GameStateMachine.CurrentState() != &coreController->GS_GAME_OVER) {
    return;
  }
  coreController->Respawn();
}

void UIGameOver::NoThanks() { EndOffer(); }

void UIGameOver::Quit() {
  if (leaving_) return;
  // Set before the ad is requested, so a repeated tap cannot start a second exit and a late video
  // answer no longer revives.
  leaving_ = true;
  videoWait_.Cancel();
  engine::Time::SetTimeScale(1.0f);
  engine::Ref<UIGameOver> self(this);
  PublisherSdk::Current().ShowInterstitial(exitWait_.BeginInterstitial(interstitialTimeout,
                                                                       [self](bool, bool) {
                                                                         // Both results are ignored: the player leaves
                                                                         // however the wait ends.
                                                                         if (self)
                                                                           self->quitNext_ = true;
                                                                       }),
                                           /*ignoreConditions=*/false, "");
}

}  // namespace game
