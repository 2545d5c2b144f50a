#pragma once
// Localisation for interface tests: small locale tables and a LocalizationManager over them,
// with one language chosen, so screens show known texts.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/AssetDb.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/services/LocaleDef.h"
#include "game/services/LocalesList.h"
#include "game/services/LocalizationManager.h"

namespace sbtest {

using LocaleTexts = std::vector<std::pair<std::string, std::string>>;

inline game::LocaleDef& AddLocaleDef(engine::AssetDb& assets, const std::string& name,
                                     engine::SystemLanguage language, const LocaleTexts& texts) {
  auto locale = std::make_unique<game::LocaleDef>();
  locale->language = language;
  locale->languageCode = name;
  for (const auto& [key, text] : texts) locale->keys.Add(key, text);
  return assets.Add(name, std::move(locale));
}

// A LocalizationManager in `scene` over `locales` (listed in that order), speaking `language`.
inline game::LocalizationManager& AddLocalization(engine::AssetDb& assets, engine::Scene& scene,
                                                  const std::vector<game::LocaleDef*>& locales,
                                                  engine::SystemLanguage language) {
  auto list = std::make_unique<game::LocalesList>();
  for (game::LocaleDef* locale : locales) list->locales.emplace_back(locale);
  game::LocalesList& listed = assets.Add("LocalesList", std::move(list));
  engine::GameObject& go = scene.CreateGameObject("Localization");
  go.SetActive(false);
  auto& manager = go.AddComponent<game::LocalizationManager>();
  manager.localesList = &listed;
  go.SetActive(true);
  manager.SetLanguage(language);
  return manager;
}

}  // namespace sbtest
