#include "game/ui/UiTypes.h"

#include "engine/core/Reflection.h"
#include "game/ui/UIFakeVideoAd.h"
#include "game/ui/UIInputBlocker.h"

namespace game {

void RegisterUiTypes() {
  engine::RegisterType<UIInputBlocker>("UIInputBlocker");
  engine::RegisterType<UIFakeVideoAd>("UIFakeVideoAd");
}

}  // namespace game
