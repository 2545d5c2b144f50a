/*
 * Registers the meta-game's types with the engine's reflection in one call. Types that bring
 * nothing else along go straight to engine::RegisterType, while the definitions at the end go
 * through their own RegisterTypes.
 */
#include "game/meta/MetaTypes.h"

#include "engine/core/Reflection.h"
#include "game/meta/AmbianceController.h"
#include "game/meta/AmbianceDef.h"
#include "game/meta/AmbianceHide.h"
#include "game/meta/AmbiancePrefabSpawner.h"
#include "game/meta/AmbianceSpecialColor.h"
#include "game/meta/AmbianceSpecialColorArray.h"
#include "game/meta/AmbiantParticleColor.h"
#include "game/meta/AnalyticsController.h"
#include "game/meta/AppController.h"
#include "game/meta/AppSettings.h"
#include "game/meta/GameMusic.h"
#include "game/meta/MetaDef.h"
#include "game/meta/NamesDef.h"
#include "game/meta/SavedDataController.h"

namespace game {

void RegisterMetaTypes() {
  // The string is the name the type is registered under and is independent of the C++ name, so
  // renaming a class should leave it as it is.
  engine::RegisterType<SavedDataController>("SavedDataController");
  engine::RegisterType<AppController>("AppController");
  engine::RegisterType<AppSettings>("AppSettings");
  engine::RegisterType<GameMusic>("GameMusic");
  engine::RegisterType<AnalyticsController>("AnalyticsController");
  engine::RegisterType<AmbianceController>("AmbianceController");
  engine::RegisterType<AmbianceHide>("AmbianceHide");
  engine::RegisterType<AmbianceSpecialColor>("AmbianceSpecialColor");
  engine::RegisterType<AmbianceSpecialColorArray>("AmbianceSpecialColorArray");
  engine::RegisterType<AmbiancePrefabSpawner>("AmbiancePrefabSpawner");
  engine::RegisterType<AmbiantParticleColor>("AmbiantParticleColor");
  AmbiancesDef::RegisterTypes();
  // NamesDef brings the NameSex names along, and MetaDef brings PlayerSkinDef with its rarity,
  // shape and anchor enums.
  NamesDef::RegisterTypes();
  MetaDef::RegisterTypes();
}

}  // namespace game
