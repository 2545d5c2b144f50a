/*
 * Turns a rank into localised text: the number picks a key, and the key is looked up through the
 * localisation manager, or through a fallback when there is none.
 */
#include "game/ui/UIUtil.h"

#include "game/services/LocalizationManager.h"
#include "game/services/LocalizationUtils.h"

namespace game {

const char* UIUtil::OrdinalKey(int64_t num) {
  if (num <= 0) return "";
  if (num == 1) return "rank_1";
  if (num == 2) return "rank_2";
  if (num == 3) return "rank_3";
  // Tested before the last digit: 112 leaves 12 and stops here, while 122 leaves 22 and goes on to
  // the switch, which picks "rank_end_with_2".
  const int64_t hundred = num % 100;
  if (hundred >= 11 && hundred <= 13) return "rank_mod_100__11_12_13";
  switch (num % 10) {
    case 1: return "rank_end_with_1";
    case 2: return "rank_end_with_2";
    case 3: return "rank_end_with_3";
    default: return "rank_x";
  }
}

std::string UIUtil::Localize(const std::string& key) {
  auto manager = LocalizationManager::Instance();
  return manager ? manager->Localize(key) : LocalizationUtils::Localize(nullptr, key);
}

std::string UIUtil::LocalizeFormat(const std::string& key, const std::string& arg) {
  auto manager = LocalizationManager::Instance();
  return manager ? manager->LocalizeFormat(key, arg) : LocalizationUtils::Localize(nullptr, key);
}

std::string UIUtil::AddOrdinal(int64_t num) {
  if (num <= 0) return std::to_string(num);
  const char* key = OrdinalKey(num);
  // These three keys stand for one rank each, so no number is passed in.
  if (num <= 3) return Localize(key);
  return LocalizeFormat(key, std::to_string(num));
}

}  // namespace game
