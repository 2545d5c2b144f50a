/*
 * Holds the current language table and answers text look-ups from it. AwakeInstance takes a start
 * language from StartLanguage and hands it to SetLanguage, which matches it against localesList
 * and raises OnLangChanged so that texts can rewrite themselves. ChooseLanguage goes the same way
 * and then stores the result, which StartLanguage reads on a later start. Localize and
 * LocalizeFormat only read currentLocale_, so until a table is set they return markers.
 */
#include "game/services/LocalizationManager.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/services/LocalizationUtils.h"

namespace game {

void LocalizationManager::Reflect(engine::Fields<LocalizationManager>& f) {
  f("localesList", &LocalizationManager::localesList);
  f("autoSetLang", &LocalizationManager::autoSetLang);
}

void LocalizationManager::AwakeInstance() {
  if (autoSetLang) {
    std::string from;
    SetLanguage(StartLanguage(&from));
    // The table may differ from the language asked for, so the log names the table's own: German
    // asked for with only English and French tables logs English. Without tables there is nothing
    // to log.
    if (LocaleDef* locale = CurrentLocale()) {
      engine::Log::Info("Language: " + std::string(engine::SystemLanguageName(locale->language)) +
                            ", from " + from,
                        this);
    }
  }
  // The callback captures this, so OnDestroy has to remove the panel before the manager goes away.
  debugPanel_ =
      engine::DebugPanels::Add("Localisation", [this](engine::DebugUi& ui) { DrawDebug(ui); });
}

void LocalizationManager::OnDestroy() { engine::DebugPanels::Remove(debugPanel_); }

void LocalizationManager::DrawDebug(engine::DebugUi& ui) {
  ui.BeginRow("Lang :");
  if (localesList) {
    for (const auto& locale : localesList->locales) {
      if (!locale) continue;
      const bool current = locale.Get() == CurrentLocale();
      if (ui.Button(locale->languageCode, current ? engine::Color::green : engine::Color::white)) {
        // Selection is by language, not by table: of two tables sharing a language, either button
        // selects the first.
        SetLanguage(locale->language);
      }
    }
  }
  ui.EndRow();
}

std::string LocalizationManager::Localize(std::string_view key) const {
  return LocalizationUtils::Localize(CurrentLocale(), key);
}

std::string LocalizationManager::LocalizeFormat(std::string_view key,
                                                std::span<const std::string> args) const {
  std::string text = Localize(key);
  // Formatting works on the looked-up text, so a missing key passes its "#key#" marker through
  // here too. The raw text stays intact for the fallback below.
  if (auto formatted = FormatComposite(text, args)) return std::move(*formatted);
  engine::Log::Warning("Locale key " + std::string(key) + " does not match the required format",
                       this);
  return text;
}

void LocalizationManager::SetLanguage(engine::SystemLanguage lang) {
  // Cleared first, so that a call that finds no table doesn't leave the previous language in use.
  currentLocale_ = nullptr;
  // Entries whose asset is gone count as absent.
  std::vector<LocaleDef*> locales;
  if (LocalesList* list = localesList.Get()) {
    for (const auto& locale : list->locales) {
      if (LocaleDef* def = locale.Get()) locales.push_back(def);
    }
  }
  if (locales.empty()) {
    engine::Log::Error("No locale defined", this);
    return;
  }
  if (lang == engine::SystemLanguage::Unknown) lang = engine::Application::systemLanguage();
  for (LocaleDef* locale : locales) {
    if (locale->language == lang) {
      currentLocale_ = locale;
      break;
    }
  }
  // The default is the first entry still alive: if the list's first asset is gone, the second one
  // takes its place.
  if (!currentLocale_) {
    currentLocale_ = locales.front();
    engine::Log::Info("No specific locale found for language" +
                          std::string(engine::SystemLanguageName(lang)) + ". Using default : " +
                          std::string(engine::SystemLanguageName(locales.front()->language)),
                      this);
  }
  // Raised last, so listeners that call Localize already read the new table. Setting the same
  // language again raises it too.
  OnLangChanged.Invoke();
}

engine::SystemLanguage LocalizationManager::StartLanguage(std::string* from) {
  auto said = [from](const char* source) {
    if (from != nullptr) *from = source;
  };
  // Checked before the preference is read, so a language given for the run hides the stored one
  // without changing it.
  if (engine::Application::languageOverridden()) {
    said("--lang");
    return engine::Application::systemLanguage();
  }
  // A stored tag this build does not know (hand-edited, or from a later version) is passed
  // over for the device's language, and left as it is.
  const std::string stored = engine::PlayerPrefs::GetString(kLanguagePreference);
  if (const engine::SystemLanguage chosen = engine::SystemLanguageFromLocale(stored);
      chosen != engine::SystemLanguage::Unknown) {
    said("the player's choice");
    return chosen;
  }
  said("the device");
  return engine::Application::systemLanguage();
}

void LocalizationManager::ChooseLanguage(engine::SystemLanguage lang) {
  SetLanguage(lang);
  LocaleDef* locale = CurrentLocale();
  // No table was set, so the earlier preference is kept.
  if (locale == nullptr) return;
  // Stores what is really shown: choosing German with only English and French tables stores
  // English's tag.
  engine::PlayerPrefs::SetString(kLanguagePreference, engine::SystemLanguageCode(locale->language));
  engine::PlayerPrefs::Save();
  engine::Log::Info(
      "Language chosen: " + std::string(engine::SystemLanguageName(locale->language)), this);
}

void LocalizationManager::TestLocale(LocaleDef& locale) {
  // The table need not be in localesList, and the stored preference is not touched.
  currentLocale_ = &locale;
  OnLangChanged.Invoke();
}

}  // namespace game
