#include "game/services/LocaleDef.h"

#include "game/services/LocalizationManager.h"

namespace game {

void LocaleDef::Test() {
  if (auto manager = LocalizationManager::Instance()) manager->TestLocale(*this);
}

}  // namespace game
