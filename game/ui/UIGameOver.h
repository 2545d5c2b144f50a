#pragma once
// UIGameOver: the screen after the player's runner is out. While the player has not been
// revived in this round and a rewarded video is available, it offers a revive: the world
// behind runs at a tenth of its speed and a bar empties over CoreDef.maxRespawnDuration
// seconds of real time (the slow motion does not stretch it). Respawn() plays the video at
// normal world speed; once it was watched the round controller revives the runner and the HUD
// comes back. Otherwise, or once the offer ran out or was declined (NoThanks), the retry
// state shows the way back to the menu: Quit() passes through an interstitial and the same
// level is prepared again (without an application controller, a look at one level, the
// round restarts). Declining leaves the world slowed until Quit().
//
// Neither the video nor the interstitial can hold the screen: each wait closes on its answer
// or after its timeout, and the screen leaves on the frame after the answer.

#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "game/ui/AdWait.h"
#include "game/ui/UIMenu.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class CoreController;
class UIIncrementableGauge;

class UIGameOver : public UIMenu {
 public:
  static constexpr float kSlowMotion = 0.1f;

  engine::Ref<engine::GameObject> retryCont;
  engine::Ref<engine::GameObject> respawnCont;
  engine::Ref<UIIncrementableGauge> respawnGauge;
  engine::Ref<CoreController> coreController;
  float videoTimeout = 90.0f;         // seconds of real time a video answer is awaited
  float interstitialTimeout = 10.0f;  // the same for an interstitial

  // Run-time.
  float showTime = 0.0f;  // real time of the Show
  float duration = 0.0f;  // the offer's length, seconds of real time

  void Show() override;
  void Respawn();
  void NoThanks();
  void Quit();

  bool offering() const;
  bool waitingForVideo() const { return videoWait_.waiting(); }
  bool waitingForInterstitial() const { return exitWait_.waiting(); }

  void Update() override;

  static void Reflect(engine::Fields<UIGameOver>& f);

 private:
  void EndOffer();
  void OnRespawnWatched();

  AdWait videoWait_;
  AdWait exitWait_;
  bool leaving_ = false;
  bool quitNext_ = false;
};

}  // namespace game
