/*
 * Ties the interface's C++ classes to text names in the engine's type registry, in one function
 * that runs straight through without conditions. Besides the classes it registers the names of one
 * enum's values and binds one animation event to a menu method. It keeps no state of its own and
 * returns nothing, so the engine's registry holds the whole result. The long include list is there
 * because every class is named as a template argument and so has to be declared here.
 */
#include "game/ui/UiTypes.h"

#include "game/meta/AppController.h"

#include "engine/anim/AnimationEvents.h"
#include "engine/core/Reflection.h"
#include "game/foundation/UIInputBlocker.h"
#include "game/ui/FreeCoinsRVButton.h"
#include "game/ui/UIAlignToWorldPosition.h"
#include "game/ui/UIAnimatorLooks.h"
#include "game/ui/UICharacPanel.h"
#include "game/ui/UICharacSlot.h"
#include "game/ui/UIPressBounce.h"
#include "game/ui/UIShop.h"
#include "game/ui/UIShopScene.h"
#include "game/ui/UIAlignToWorldTarget.h"
#include "game/ui/UIBestScorePanel.h"
#include "game/ui/UICoins.h"
#include "game/ui/UICoreGame.h"
#include "game/ui/UIDebug.h"
#include "game/ui/UIDebugToggle.h"
#include "game/ui/UILevelSectionsProgression.h"
#include "game/ui/UISection.h"
#include "game/ui/UIFakeVideoAd.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIHoldButton.h"
#include "game/ui/UIHud.h"
#include "game/ui/UIIncrementableCounter.h"
#include "game/ui/UIIncrementableGauge.h"
#include "game/ui/UIAmbiancesProgression.h"
#include "game/ui/UIAmbiancesProgressionLevel.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UIMenu.h"
#include "game/ui/UIMenuBase.h"
#include "game/ui/UIMenusController.h"
#include "game/ui/UIMoveToTarget.h"
#include "game/ui/UIRankedPlayer.h"
#include "game/ui/UIRanking.h"
#include "game/ui/UIRunnerLabels.h"
#include "game/ui/UICoversWorld.h"
#include "game/ui/UINonDrawingGraphic.h"
#include "game/ui/UIPause.h"
#include "game/ui/UIRootController.h"
#include "game/ui/UISettings.h"
#include "game/ui/UIToggleOffGraphic.h"
#include "game/ui/UITouchable.h"
#include "game/ui/UITournamentRoundVictory.h"
#include "game/ui/UIVictory.h"

namespace game {

// Each call names a single class, so a new interface type needs its header above and its own line
// here. The text is written out separately from the class: renaming the class in C++ leaves the
// registered name as it was until the string is edited too.
void RegisterUiTypes() {
  engine::RegisterType<UIInputBlocker>("UIInputBlocker");
  engine::RegisterType<UIPressBounce>("UIPressBounce");
  engine::RegisterType<UICoversWorld>("UICoversWorld");
  engine::RegisterType<UIMenuBase>("UIMenuBase");
  engine::RegisterType<UIMenusController>("UIMenusController");
  // UIVictory, further down, derives from UIMenu and still has a line of its own, since this one
  // names the base class alone.
  engine::RegisterType<UIMenu>("UIMenu");
  engine::RegisterType<UICoreGame>("UICoreGame");
  engine::RegisterType<UIMainMenu>("UIMainMenu");
  engine::RegisterType<UISettings>("UISettings");
  engine::RegisterType<UIRootController>("UIRootController");
  engine::RegisterType<UIHud>("UIHud");
  engine::RegisterType<UICoins>("UICoins");
  engine::RegisterType<UILevelSectionsProgression>("UILevelSectionsProgression");
  engine::RegisterType<UISection>("UISection");
  engine::RegisterType<UIAmbiancesProgression>("UIAmbiancesProgression");
  engine::RegisterType<UIAmbiancesProgressionLevel>("UIAmbiancesProgressionLevel");
  engine::RegisterType<UITouchable>("UITouchable");
  engine::RegisterType<UINonDrawingGraphic>("UINonDrawingGraphic");
  // The enum's values are listed by hand as pairs of text and value, so an enumerator added to
  // GaugeDirection has no text name until a pair is added here.
  engine::RegisterEnum<GaugeDirection>(
      {{"HORIZONTAL", GaugeDirection::HORIZONTAL}, {"VERTICAL", GaugeDirection::VERTICAL}});
  engine::RegisterType<UIIncrementableCounter>("UIIncrementableCounter");
  engine::RegisterType<UIIncrementableGauge>("UIIncrementableGauge");
  engine::RegisterType<UIMoveToTarget>("UIMoveToTarget");
  engine::RegisterType<UIAlignToWorldPosition>("UIAlignToWorldPosition");
  engine::RegisterType<UIAlignToWorldTarget>("UIAlignToWorldTarget");
  // This type and the next two are implemented together in UIWidgets.cpp, where each one's Reflect
  // names its fields: holdDuration, offGraphic and scoreCounter.
  engine::RegisterType<UIHoldButton>("UIHoldButton");
  engine::RegisterType<UIToggleOffGraphic>("UIToggleOffGraphic");
  engine::RegisterType<UIBestScorePanel>("UIBestScorePanel");
  engine::RegisterType<UIRunnerLabels>("UIRunnerLabels");
  // A hide clip may end the hiding itself with an event.
  engine::AnimationEvents::Register<UIMenuBase>("DisableNow", &UIMenuBase::DisableNow);
  engine::RegisterType<UIFakeVideoAd>("UIFakeVideoAd");
  engine::RegisterType<UIRanking>("UIRanking");
  engine::RegisterType<UIRankedPlayer>("UIRankedPlayer");
  engine::RegisterType<UIVictory>("UIVictory");
  engine::RegisterType<UIGameOver>("UIGameOver");
  engine::RegisterType<UITournamentRoundVictory>("UITournamentRoundVictory");
  engine::RegisterType<FreeCoinsRVButton>("FreeCoinsRVButton");
  engine::RegisterType<UIAnimatorLooks>("UIAnimatorLooks");
  // No header above carries this class's name; its declaration comes in through one of the others,
  // so check for it before dropping an include that looks unneeded.
  engine::RegisterType<UIShowFor>("UIShowFor");
  engine::RegisterType<UICharacSlot>("UICharacSlot");
  engine::RegisterType<UICharacPanel>("UICharacPanel");
  engine::RegisterType<UIShopScene>("UIShopScene");
  engine::RegisterType<UIShop>("UIShop");
  engine::RegisterType<UIPause>("UIPause");
  engine::RegisterType<UIDebugToggle>("UIDebugToggle");
  engine::RegisterType<UIDebug>("UIDebug");
}

}  // namespace game
