#pragma once
// LocalizationUtils: the look-up rule of every localised text.
//
//   LocalizationUtils::Localize(&french, "player");   // "Joueur"
//   LocalizationUtils::Localize(&french, "nope");     // "#nope#": missing keys show on screen
//   LocalizationUtils::Localize(nullptr, "player");   // "#####": no table chosen yet
//   LocalizationUtils::Localize(nullptr, "");         // "": an empty key is no text

#include <string>
#include <string_view>

namespace game {

class LocaleDef;

class LocalizationUtils {
 public:
  static std::string Localize(const LocaleDef* locale, std::string_view key);

 private:
  static constexpr std::string_view noLocale = "#####";
  static constexpr std::string_view empty = "";
};

}  // namespace game
