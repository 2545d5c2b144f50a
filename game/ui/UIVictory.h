#pragma once
// UIVictory: the screen after a won level. The score counts up from 0, the number of the level
// just cleared shows, a badge marks a new best score, the player's final rank and the live
// ranking (other runners still finishing behind) show, and the coins won can be taken two
// ways: plain (CollectAndContinue), or multiplied by watching a rewarded video
// (MultiplyCollectAndContinue; offered only while a video is available). With
// "Decrement_RV_Mult" the multiplier on offer starts at decrementMultMax and drops by one every
// decrementMultDt seconds; when it would reach x1 the multiply button goes.
//
// Taking the coins hands them over once (the round's currencies are guarded too): they fly
// from the player's runner to the coin counter, the buttons go, and after collectDuration
// seconds of real time the screen goes back to the menu (Quit), through an interstitial on the
// plain path (none after a rewarded video). Neither a video nor an interstitial can hold the
// screen: a wait closes on its answer or after its timeout, and an answer that comes after the
// coins were taken changes nothing.
//
// The best badge shows only when this round stored a new best score (the application
// controller's onBestScoreChanged during the round): a score that only equals an older best
// earns no badge.
//
// The node named "AmbianceProgression" (ambianceProgressionCont) holds the ambiance bar
// (ambianceProgression), refreshed on every showing and grown by the level just won.

#include <cstdint>
#include <optional>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/ui/AdWait.h"
#include "game/ui/UIMenu.h"

namespace engine {
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine

namespace game {

class CoreController;
class TextWrapper;
class UIIncrementableCounter;
class UIAmbiancesProgression;
class UIRanking;

class UIVictory : public UIMenu {
 public:
  engine::Ref<UIIncrementableCounter> scoreCounter;  // optional
  engine::Ref<UIIncrementableCounter> levelCounter;  // optional
  engine::Ref<engine::GameObject> best;              // optional
  engine::Ref<TextWrapper> rank;                     // optional
  engine::Ref<engine::GameObject> collectButton;
  engine::Ref<UIIncrementableCounter> collectCurrencies;
  engine::Ref<engine::GameObject> collectMultButton;
  engine::Ref<UIIncrementableCounter> collectMultCurrencies;
  engine::Ref<UIIncrementableCounter> collectMultiplier;
  float collectDuration = 1.5f;  // seconds of real time while the coins fly
  engine::Ref<UIRanking> ranking;
  engine::Ref<engine::RectTransform> ambianceProgressionCont;  // the ambiance bar's place
  engine::Ref<UIAmbiancesProgression> ambianceProgression;
  engine::Ref<CoreController> coreController;  // the round that was won
  float videoTimeout = 90.0f;         // seconds of real time a video answer is awaited
  float interstitialTimeout = 10.0f;  // the same for an interstitial

  // Run-time.
  int32_t currentMult = 0;

  void OnSetup() override;
  void Show() override;
  void Hide() override;
  void MultiplyCollectAndContinue();
  void CollectAndContinue();

  // The coins were taken (plain or multiplied): the buttons are gone, the exit is under way.
  bool collecting() const { return collecting_; }
  bool waitingForVideo() const { return videoWait_.waiting(); }
  bool waitingForInterstitial() const { return exitWait_.waiting(); }

  void Update() override;

  static void Reflect(engine::Fields<UIVictory>& f);

 private:
  engine::Routine DecrementMultiplier();
  engine::Routine Exit(bool withInterstitial);
  void OnMultiplyWatched(int32_t multiplier);
  void Leave();
  engine::Transform* PlayerTransform() const;
  int32_t CurrenciesWon() const;
  int32_t MultipliedWon(int32_t multiplier) const;
  int32_t FixedMultiplier() const;

  AdWait videoWait_;
  AdWait exitWait_;
  bool collecting_ = false;
  bool left_ = false;
  bool leaveNext_ = false;
  // The best score that this round stored, when it stored one.
  std::optional<int64_t> newBest_;
};

}  // namespace game
