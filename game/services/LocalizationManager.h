#pragma once
// LocalizationManager: the scene's language. Picks the table of the device's language (or the
// first table when the game has none for it) and turns keys into texts.
//
//   auto& manager = go.AddComponent<LocalizationManager>();   // fields authored first
//   manager.localesList = locales; manager.autoSetLang = true; // then the object wakes
//   LocalizationManager::Instance()->Localize("player");                 // "Player"
//   LocalizationManager::Instance()->LocalizeFormat("you_killed", name); // "{0}" filled
//   manager.SetLanguage(engine::SystemLanguage::French);  // OnLangChanged: texts follow
//
// The language the player picks (ChooseLanguage) is kept in the preferences ("language": a
// tag such as "fr" or "zh-Hans") and is the one a later start wakes with; a language given
// for the run (--lang) wins over it for that run, and the device's language is used when the
// player never picked one.
//
// Nothing here fails: a missing key reads "#key#", no table "#####", and a text that doesn't
// fit its arguments comes back unformatted with a warning.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/ui/DebugPanels.h"
#include "game/foundation/CompositeFormat.h"
#include "game/foundation/UniqueInstance.h"
#include "game/services/LocaleDef.h"
#include "game/services/LocalesList.h"

namespace game {

class LocalizationManager : public UniqueInstance<LocalizationManager> {
 public:
  static constexpr const char* kLanguagePreference = "language";

  engine::Ref<LocalesList> localesList;
  // Choose a language when the manager wakes: the run's, else the player's, else the device's.
  bool autoSetLang = false;
  // Raised after the language was set.
  engine::Event<> OnLangChanged;

  // The table in use; nullptr until a language is set.
  LocaleDef* CurrentLocale() const { return currentLocale_.Get(); }

  std::string Localize(std::string_view key) const;
  // The text of key with "{0}", "{1}"... replaced by the arguments (see CompositeFormat.h).
  // When the text doesn't fit them, logs "Locale key <key> does not match the required format"
  // and returns the text unformatted.
  std::string LocalizeFormat(std::string_view key, std::span<const std::string> args) const;
  std::string LocalizeFormat(std::string_view key, const std::vector<std::string>& args) const {
    return LocalizeFormat(key, std::span<const std::string>(args));
  }
  template <class... Args>
  std::string LocalizeFormat(std::string_view key, const Args&... args) const {
    const std::vector<std::string> texts = FormatArgs(args...);
    return LocalizeFormat(key, std::span<const std::string>(texts));
  }

  // The first table of `lang` (the device's language for Unknown), else the default table
  // with a log line; raises OnLangChanged. With no table at all, logs an error, leaves none
  // chosen and raises nothing.
  void SetLanguage(engine::SystemLanguage lang);
  // The player's choice: SetLanguage, then the language of the table it chose is stored in
  // the preferences (written at once) for the next starts.
  void ChooseLanguage(engine::SystemLanguage lang);
  // The language a start wakes with, and where it comes from ("--lang", "the player's
  // choice", "the device").
  static engine::SystemLanguage StartLanguage(std::string* from = nullptr);
  // Uses `locale` as it is and raises OnLangChanged.
  void TestLocale(LocaleDef& locale);

  // The developer overlay's row of language buttons: "Lang :" then one button per table,
  // captioned with its code, the current one in green; a press sets that language.
  void DrawDebug(engine::DebugUi& ui);

  void AwakeInstance() override;
  void OnDestroy() override;

  static void Reflect(engine::Fields<LocalizationManager>& f);

 private:
  engine::Ref<LocaleDef> currentLocale_;
  int debugPanel_ = 0;
};

}  // namespace game
