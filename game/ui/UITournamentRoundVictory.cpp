/*
 * Fills the round-won screen from the round's controller and takes the player on to the next
 * round. Leaving has two steps: Continue asks for an interstitial whose callback only raises
 * continueNext_, and Update consumes that flag, starts the round and hides the screen. Show resets
 * this state, so the same screen can serve one round after another.
 */
#include "game/ui/UITournamentRoundVictory.h"

#include <string>

#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"
#include "game/meta/AppController.h"
#include "game/round/CoreController.h"
#include "game/round/CoreDef.h"
#include "game/round/RankingController.h"
#include "game/services/PublisherSdk.h"
#include "game/services/TextWrapper.h"
#include "game/ui/UIAmbiancesProgression.h"
#include "game/ui/UIRanking.h"
#include "game/ui/UIUtil.h"

namespace game {

void UITournamentRoundVictory::Reflect(engine::Fields<UITournamentRoundVictory>& f) {
  f.Inherit<UIMenu>();
  f("rank", &UITournamentRoundVictory::rank);
  f("roundNumber", &UITournamentRoundVictory::roundNumber);
  f("ranking", &UITournamentRoundVictory::ranking);
  f("ambianceProgressionCont", &UITournamentRoundVictory::ambianceProgressionCont);
  f("ambianceProgression", &UITournamentRoundVictory::ambianceProgression);
  f("coreController", &UITournamentRoundVictory::coreController);
  f("interstitialTimeout", &UITournamentRoundVictory::interstitialTimeout);
}

void UITournamentRoundVictory::Show() {
  UIMenu::Show();
  // Reset before the early return below, so a wait left from the last showing is dropped and
  // Continue works again even without a round controller.
  exitWait_.Cancel();
  leaving_ = false;
  continueNext_ = false;
  if (ambianceProgression) ambianceProgression->Refresh();  // no growth: the level goes on
  if (!coreController) return;
  if (rank) rank->SetText(UIUtil::AddOrdinal(coreController->GetPlayerRank()));
  if (ranking) {
    ranking->Setup(*coreController);
    ranking->SetBig();
  }
  if (roundNumber) {
    const CoreDef* def =
        coreController->def ? coreController->def.Get() : coreController->GetCoreDef();
    // The round index counts from 0: index 1 with maxRounds 3 reads "2/3".
    roundNumber->SetText(std::to_string(coreController->CurrentTournamentRound() + 1) + "/" +
                         std::to_string(def != nullptr ? def->maxRounds : 0));
  }
}

void UITournamentRoundVictory::Continue() {
  // Stays set until the next Show, so repeated taps ask for one interstitial only.
  if (leaving_) return;
  leaving_ = true;
  engine::Ref<UITournamentRoundVictory> self(this);
  PublisherSdk::Current().ShowInterstitial(exitWait_.BeginInterstitial(interstitialTimeout,
                                                                       [self](bool, bool) {
                                                                         // Both answer values are ignored: the game goes on
                                                                         // whether or not an ad was shown. The reference
                                                                         // guards against an answer that outlives the screen.
                                                                         if (self)
                                                                           self->continueNext_ =
                                                                               true;
                                                                       }),
                                           /*ignoreConditions=*/false, "");
}

void UITournamentRoundVictory::Update() {
  UIMenu::Update();
  exitWait_.Tick();
  if (!continueNext_) return;
  // Cleared before the round starts, so one answer starts one round.
  continueNext_ = false;
  if (appController) {
    appController->StartNextRound();
  } else if (coreController) {
    // A look at one level: the next round of it, with no meta game around.
    coreController->Warmup(coreController->CurrentLevelIdx(), coreController->PlayerName(),
                           coreController->CurrentTournamentRound() + 1);
    coreController->StartCounter();
  }
  Hide();
}

}  // namespace game
