#include "game/ui/UiTypes.h"

#include "engine/anim/AnimationEvents.h"
#include "engine/core/Reflection.h"
#include "game/foundation/UIInputBlocker.h"
#include "game/ui/UIAlignToWorldPosition.h"
#include "game/ui/UIAlignToWorldTarget.h"
#include "game/ui/UIBestScorePanel.h"
#include "game/ui/UIHoldButton.h"
#include "game/ui/UIIncrementableCounter.h"
#include "game/ui/UIIncrementableGauge.h"
#include "game/ui/UIMenuBase.h"
#include "game/ui/UIMenusController.h"
#include "game/ui/UIMoveToTarget.h"
#include "game/ui/UIRunnerLabels.h"
#include "game/ui/UINonDrawingGraphic.h"
#include "game/ui/UIToggleOffGraphic.h"
#include "game/ui/UITouchable.h"
#include "game/ui/UIFakeVideoAd.h"

namespace game {

void RegisterUiTypes() {
  engine::RegisterType<UIInputBlocker>("UIInputBlocker");
  engine::RegisterType<UIMenuBase>("UIMenuBase");
  engine::RegisterType<UIMenusController>("UIMenusController");
  engine::RegisterType<UITouchable>("UITouchable");
  engine::RegisterType<UINonDrawingGraphic>("UINonDrawingGraphic");
  engine::RegisterEnum<GaugeDirection>(
      {{"HORIZONTAL", GaugeDirection::HORIZONTAL}, {"VERTICAL", GaugeDirection::VERTICAL}});
  engine::RegisterType<UIIncrementableCounter>("UIIncrementableCounter");
  engine::RegisterType<UIIncrementableGauge>("UIIncrementableGauge");
  engine::RegisterType<UIMoveToTarget>("UIMoveToTarget");
  engine::RegisterType<UIAlignToWorldPosition>("UIAlignToWorldPosition");
  engine::RegisterType<UIAlignToWorldTarget>("UIAlignToWorldTarget");
  engine::RegisterType<UIHoldButton>("UIHoldButton");
  engine::RegisterType<UIToggleOffGraphic>("UIToggleOffGraphic");
  engine::RegisterType<UIBestScorePanel>("UIBestScorePanel");
  engine::RegisterType<UIRunnerLabels>("UIRunnerLabels");
  // A hide clip may end the hiding itself with an event.
  engine::AnimationEvents::Register<UIMenuBase>("DisableNow", &UIMenuBase::DisableNow);
  engine::RegisterType<UIFakeVideoAd>("UIFakeVideoAd");
}

}  // namespace game
