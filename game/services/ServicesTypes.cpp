#include "game/services/ServicesTypes.h"

#include "engine/core/Reflection.h"
#include "engine/platform/PlatformTypes.h"
#include "game/services/LocaleDef.h"
#include "game/services/LocalesList.h"
#include "game/services/LocalizationManager.h"
#include "game/services/LocalizedText.h"
#include "game/services/TextWrapper.h"

namespace game {

void RegisterServicesTypes() {
  engine::RegisterPlatformTypes();
  engine::RegisterType<LocaleDef>("LocaleDef");
  engine::RegisterType<LocalesList>("LocalesList");
  engine::RegisterType<LocalizationManager>("LocalizationManager");
  engine::RegisterType<LocalizedText>("LocalizedText");
  engine::RegisterType<TextWrapper>("TextWrapper");
}

}  // namespace game
