#include "game/meta/MetaTypes.h"

#include "engine/core/Reflection.h"
#include "game/meta/SavedDataController.h"

namespace game {

void RegisterMetaTypes() { engine::RegisterType<SavedDataController>("SavedDataController"); }

}  // namespace game
