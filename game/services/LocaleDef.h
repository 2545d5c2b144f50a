#pragma once
// LocaleDef: one language's table of texts by key. Loaded with the LocalesList from
// content/locales (see LocaleFiles.h).
//
//   const std::string* text = locale.keys.Find("player");

#include <string>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "engine/platform/SystemLanguage.h"
#include "game/foundation/SerializableDictionary.h"

namespace game {

// Key -> text.
struct KeysDic : SerializableDictionary<std::string, std::string> {
  static void Reflect(engine::Fields<KeysDic>& f);
};

class LocaleDef : public engine::Object {
 public:
  engine::SystemLanguage language = engine::SystemLanguage::English;
  std::string languageCode;  // shown on the debug language buttons
  KeysDic keys;

  // Shows this table at once through the scene's LocalizationManager (a tool action).
  void Test();

  static void Reflect(engine::Fields<LocaleDef>& f);
};

}  // namespace game
