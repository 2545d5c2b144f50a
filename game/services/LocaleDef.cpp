/*
 * Binds a locale's language, code and key table to reflection by field name. Test shows a table
 * through the scene's LocalizationManager and does nothing without one.
 */
#include "game/services/LocaleDef.h"

#include "engine/core/Reflection.h"
#include "game/services/LocalizationManager.h"

namespace game {

void KeysDic::Reflect(engine::Fields<KeysDic>& f) {
  f.Inherit<SerializableDictionary<std::string, std::string>>();
}

void LocaleDef::Reflect(engine::Fields<LocaleDef>& f) {
  f("language", &LocaleDef::language);
  f("languageCode", &LocaleDef::languageCode);
  f("keys", &LocaleDef::keys);
}

void LocaleDef::Test() {
  if (auto manager = LocalizationManager::Instance()) manager->TestLocale(*this);
}

}  // namespace game
