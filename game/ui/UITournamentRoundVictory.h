#pragma once
// UITournamentRoundVictory: the screen after a won tournament round that is not the last: the
// player's rank, the ranking with each runner's qualified or disqualified badge (the others
// still racing behind), the round just won as "n/N" and a button to go on. Continue() passes
// through an interstitial (its wait closes on the answer or after interstitialTimeout) and
// then prepares the next round, whose countdown brings the HUD back.
//
// The node named "AmbianceProgression" (ambianceProgressionCont) holds the ambiance bar
// (ambianceProgression), refreshed on every showing.

#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "game/ui/AdWait.h"
#include "game/ui/UIMenu.h"

namespace engine {
class RectTransform;
}  // namespace engine

namespace game {

class CoreController;
class TextWrapper;
class UIAmbiancesProgression;
class UIRanking;

class UITournamentRoundVictory : public UIMenu {
 public:
  engine::Ref<TextWrapper> rank;  // optional
  engine::Ref<TextWrapper> roundNumber;
  engine::Ref<UIRanking> ranking;
  engine::Ref<engine::RectTransform> ambianceProgressionCont;  // the ambiance bar's place
  engine::Ref<UIAmbiancesProgression> ambianceProgression;
  engine::Ref<CoreController> coreController;
  float interstitialTimeout = 10.0f;  // seconds of real time an interstitial is awaited

  void Show() override;
  void Continue();

  bool waitingForInterstitial() const { return exitWait_.waiting(); }

  void Update() override;

  static void Reflect(engine::Fields<UITournamentRoundVictory>& f);

 private:
  AdWait exitWait_;
  bool leaving_ = false;
  bool continueNext_ = false;
};

}  // namespace game
