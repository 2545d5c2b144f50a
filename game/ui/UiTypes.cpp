#include "game/ui/UiTypes.h"

#include "engine/anim/AnimationEvents.h"
#include "engine/core/Reflection.h"
#include "game/ui/UIInputBlocker.h"
#include "game/ui/UIMenuBase.h"
#include "game/ui/UIMenusController.h"
#include "game/ui/UINonDrawingGraphic.h"
#include "game/ui/UITouchable.h"

namespace game {

void RegisterUiTypes() {
  engine::RegisterType<UIInputBlocker>("UIInputBlocker");
  engine::RegisterType<UIMenuBase>("UIMenuBase");
  engine::RegisterType<UIMenusController>("UIMenusController");
  engine::RegisterType<UITouchable>("UITouchable");
  engine::RegisterType<UINonDrawingGraphic>("UINonDrawingGraphic");
  // A hide clip may end the hiding itself with an event.
  engine::AnimationEvents::Register<UIMenuBase>("DisableNow", &UIMenuBase::DisableNow);
}

}  // namespace game
