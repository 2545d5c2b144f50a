#include "game/meta/MetaTypes.h"

#include "engine/core/Reflection.h"
#include "game/meta/AnalyticsController.h"
#include "game/meta/AppController.h"
#include "game/meta/AppSettings.h"
#include "game/meta/GameMusic.h"
#include "game/meta/MetaDef.h"
#include "game/meta/NamesDef.h"
#include "game/meta/SavedDataController.h"

namespace game {

void RegisterMetaTypes() {
  engine::RegisterType<SavedDataController>("SavedDataController");
  engine::RegisterType<AppController>("AppController");
  engine::RegisterType<AppSettings>("AppSettings");
  engine::RegisterType<GameMusic>("GameMusic");
  engine::RegisterType<AnalyticsController>("AnalyticsController");
  NamesDef::RegisterTypes();
  MetaDef::RegisterTypes();
}

}  // namespace game
