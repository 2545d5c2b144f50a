#pragma once
// The device's language, as an enumeration the localisation tables can key on.
//
//   engine::SystemLanguageFromLocale("pt_BR.UTF-8");   // SystemLanguage::Portuguese
//   engine::SystemLanguageFromLocale("zh-Hant");       // SystemLanguage::ChineseTraditional
//   engine::SystemLanguageName(SystemLanguage::French) // "French"
//
// A locale string is "language[_TERRITORY][.codeset][@modifier]" (POSIX) or a tag
// "language[-Script][-REGION]" (BCP 47, as --lang takes it). "C", "POSIX" and the empty
// string name no language: Unknown, which the localisation treats as its fallback language.

#include <optional>
#include <string_view>

namespace engine {

enum class SystemLanguage {
  Afrikaans,
  Arabic,
  Basque,
  Belarusian,
  Bulgarian,
  Catalan,
  Chinese,  // not given by the mapping (it picks one script); kept for authored tables
  Czech,
  Danish,
  Dutch,
  English,
  Estonian,
  Faroese,
  Finnish,
  French,
  German,
  Greek,
  Hebrew,
  Hungarian,
  Icelandic,
  Indonesian,
  Italian,
  Japanese,
  Korean,
  Latvian,
  Lithuanian,
  Norwegian,
  Polish,
  Portuguese,
  Romanian,
  Russian,
  SerboCroatian,
  Slovak,
  Slovenian,
  Spanish,
  Swedish,
  Thai,
  Turkish,
  Ukrainian,
  Vietnamese,
  ChineseSimplified,
  ChineseTraditional,
  Hindi,
  Unknown,
};

SystemLanguage SystemLanguageFromLocale(std::string_view locale);
// "French", "ChineseSimplified", "Unknown".
std::string_view SystemLanguageName(SystemLanguage language);
std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name);
// A language tag: "fr", "pt", "zh-Hans", "zh-Hant"; "" for Unknown.
std::string_view SystemLanguageCode(SystemLanguage language);

}  // namespace engine
