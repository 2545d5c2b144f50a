/*
 * Prepares a test scene in which screens can be built and their texts read in a known language.
 * SetUp registers the game's types first, then fills the engine's assets with sprites and locale
 * tables, and last creates the localization manager, which takes the finished locales. Tests then
 * build through ui(), usually under canvas(), in that same scene and with those same assets.
 */
#pragma once
// Shared set-up for the game's screen tests: the interface fixture of the engine tests plus
// the game's types, a LocalizationManager over two small tables (English chosen), the
// default sprites and a ScreenBuilder with a canvas.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/SpriteFactory.h"
#include "game/services/LocaleDef.h"
#include "game/services/LocalesList.h"
#include "game/services/LocalizationManager.h"
#include "game/services/ServicesTypes.h"
#include "game/ui/ScreenBuilder.h"
#include "game/ui/UiTypes.h"
#include "tests/engine/ui/UiTestUtil.h"
#include "tests/game/ui/LocalizationFixture.h"

namespace sbtest {

class GameUiTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    game::RegisterServicesTypes();
    game::RegisterUiTypes();
    engine::SpriteFactory::AddDefaultSprites(engine_.assets());
    // Ownership of each locale passes to the engine's assets. The pointers kept here go into the
    // manager's list, so both locales must exist before AddLocalization is called.
    english_ = &AddLocale("en", engine::SystemLanguage::English, englishTexts_);
    french_ = &AddLocale("fr", engine::SystemLanguage::French, frenchTexts_);
    localization_ = &AddLocalization(engine_.assets(), scene(), {english_, french_},
                                     engine::SystemLanguage::English);
  }

  game::ScreenBuilder& ui() { return builder_; }
  engine::RectTransform& canvas() {
    // Created on the first call and reused after that, so a test that never asks for it gets no
    // "Interface" canvas.
    if (canvas_ == nullptr) canvas_ = &builder_.Canvas("Interface");
    return *canvas_;
  }

  game::LocaleDef& AddLocale(const std::string& name, engine::SystemLanguage language,
                             const LocaleTexts& texts) {
    return AddLocaleDef(engine_.assets(), name, language, texts);
  }

  std::vector<std::pair<std::string, std::string>> englishTexts_ = {
      {"play", "Play"},
      {"level", "Level {0}"},
      {"you_killed", "You knocked out {0}!"},
      {"rank_1", "1st"},
      {"rank_2", "2nd"},
      {"rank_3", "3rd"},
      {"rank_x", "{0}th"},
      {"rank_end_with_1", "{0}st"},
      {"rank_end_with_2", "{0}nd"},
      {"rank_end_with_3", "{0}rd"},
      {"rank_mod_100__11_12_13", "{0}th"},
      {"go", "GO !"},
      {"player", "Player"},
      {"plus_format", "+{0}"}};
  // Only three of the English keys have a French entry; "go", for one, has none.
  std::vector<std::pair<std::string, std::string>> frenchTexts_ = {
      {"play", "Jouer"}, {"level", "Niveau {0}"}, {"player", "Joueur"}};

  game::LocaleDef* english_ = nullptr;
  game::LocaleDef* french_ = nullptr;
  game::LocalizationManager* localization_ = nullptr;
  game::ScreenBuilder builder_{engine_.scene(), engine_.assets()};
  engine::RectTransform* canvas_ = nullptr;
};

}  // namespace sbtest
