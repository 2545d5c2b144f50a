#pragma once
// Reads the locale tables shipped in content/locales into the asset database:
//
//   locales/LocalesList.json  {"asset": "LocalesList", "name": "LocalesList",
//                              "locales": ["Locale_en", "Locale_fr", ...]}   (default first)
//   locales/<code>.json       {"asset": "LocaleDef", "name": "Locale_fr", "language": "French",
//                              "languageCode": "fr", "keys": {"player": "Joueur", ...}}
//
//   LocalesList* list = game::LoadLocales(contentDir / "locales", engine.assets());
//   manager.localesList = list;
//
// "keys" is written as one object of key/text pairs for the translators; a table that holds
// it as the two lists "keys" and "values" is read too. A broken file logs one error naming
// the file, the JSON path and the problem, and is left out; the others still load. A list
// entry that names no loaded table is left out the same way.

#include <filesystem>

namespace engine {
class AssetDb;
}

namespace game {

class LocalesList;

struct LocaleLoadResult {
  LocalesList* list = nullptr;  // nullptr when LocalesList.json is missing or broken
  int locales = 0;              // tables loaded
  int errors = 0;
};

LocaleLoadResult LoadLocales(const std::filesystem::path& folder, engine::AssetDb& assets);

}  // namespace game
