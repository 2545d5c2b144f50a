/*
 * Looks a key up in one table and returns a visible marker instead of failing.
 */
#include "game/services/LocalizationUtils.h"

#include "game/services/LocaleDef.h"

namespace game {

std::string LocalizationUtils::Localize(const LocaleDef* locale, std::string_view key) {
  if (key.empty()) return std::string(empty);
  if (locale == nullptr) return std::string(noLocale);
  if (const std::string* text = locale->keys.Find(std::string(key))) return *text;
  std::string missing;
  // Room for both marks: "nope" (4) becomes "#nope#" (6).
  missing.reserve(key.size() + 2);
  missing += '#';
  missing += key;
  missing += '#';
  return missing;
}

}  // namespace game
