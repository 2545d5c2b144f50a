#include "game/meta/MetaTypes.h"

#include "engine/core/Reflection.h"
#include "game/meta/MetaDef.h"
#include "game/meta/NamesDef.h"
#include "game/meta/SavedDataController.h"

namespace game {

void RegisterMetaTypes() {
  engine::RegisterType<SavedDataController>("SavedDataController");
  NamesDef::RegisterTypes();
  MetaDef::RegisterTypes();
}

}  // namespace game
