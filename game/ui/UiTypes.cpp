#include "game/ui/UiTypes.h"

#include "engine/core/Reflection.h"
#include "game/foundation/UIInputBlocker.h"

namespace game {

void RegisterUiTypes() { engine::RegisterType<UIInputBlocker>("UIInputBlocker"); }

}  // namespace game
