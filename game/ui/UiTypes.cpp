#include "game/ui/UiTypes.h"

#include "engine/core/Reflection.h"
#include "game/ui/UIInputBlocker.h"
#include "game/ui/UIRunnerLabels.h"

namespace game {

void RegisterUiTypes() {
  engine::RegisterType<UIInputBlocker>("UIInputBlocker");
  engine::RegisterType<UIRunnerLabels>("UIRunnerLabels");
}

}  // namespace game
