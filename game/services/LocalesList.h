#pragma once
// LocalesList: the languages the game ships; the first one is the default language.

#include <vector>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "game/services/LocaleDef.h"

namespace game {

class LocalesList : public engine::Object {
 public:
  std::vector<engine::Ref<LocaleDef>> locales;

  static void Reflect(engine::Fields<LocalesList>& f);
};

}  // namespace game
