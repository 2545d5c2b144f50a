#include "game/ui/UiTypes.h"

#include "engine/core/Reflection.h"
#include "game/foundation/UIInputBlocker.h"
#include "game/ui/UIFakeVideoAd.h"

namespace game {

void RegisterUiTypes() {
  engine::RegisterType<UIInputBlocker>("UIInputBlocker");
  engine::RegisterType<UIFakeVideoAd>("UIFakeVideoAd");
}

}  // namespace game
