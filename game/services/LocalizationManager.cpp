#include "game/services/LocalizationManager.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/platform/Application.h"
#include "game/services/LocalizationUtils.h"

namespace game {

void LocalizationManager::Reflect(engine::Fields<LocalizationManager>& f) {
  f("localesList", &LocalizationManager::localesList);
  f("autoSetLang", &LocalizationManager::autoSetLang);
}

void LocalizationManager::AwakeInstance() {
  if (autoSetLang) SetLanguage(engine::Application::systemLanguage());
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
  if (auto formatted = FormatComposite(text, args)) return std::move(*formatted);
  engine::Log::Warning("Locale key " + std::string(key) + " does not match the required format",
                       this);
  return text;
}

void LocalizationManager::SetLanguage(engine::SystemLanguage lang) {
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
  if (!currentLocale_) {
    currentLocale_ = locales.front();
    engine::Log::Info("No specific locale found for language" +
                          std::string(engine::SystemLanguageName(lang)) + ". Using default : " +
                          std::string(engine::SystemLanguageName(locales.front()->language)),
                      this);
  }
  OnLangChanged.Invoke();
}

void LocalizationManager::TestLocale(LocaleDef& locale) {
  currentLocale_ = &locale;
  OnLangChanged.Invoke();
}

}  // namespace game
