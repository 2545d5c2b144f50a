/*
 * Checks the locale loader on the shipped folder and on temporary folders with broken or absent
 * files. A load fills the fixture's asset database and returns the list with counts of loaded
 * tables and errors. The tests on shipped data fix the order of the languages, hold the other
 * tables to the English keys and placeholders, and rebuild rank texts through the game's lookup
 * and format calls. The tests on bad input compare the counts and search the captured log for the
 * messages.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/AssetDb.h"
#include "engine/core/Log.h"
#include "game/foundation/CompositeFormat.h"
#include "game/services/LocaleDef.h"
#include "game/services/LocaleFiles.h"
#include "game/services/LocalesList.h"
#include "game/services/LocalizationUtils.h"
#include "game/services/ServicesTypes.h"
#include "support/EngineFixture.h"
#include "tests/engine/platform/TempFolder.h"

namespace {
namespace fs = std::filesystem;
using engine::LogLevel;
using engine::SystemLanguage;
using game::LocaleDef;

class LocaleFilesTest : public sbtest::EngineTest {
 protected:
  void SetUp() override { game::RegisterServicesTypes(); }
  // Loads into the fixture's own asset database, so a test can afterwards find a table or the list
  // there by name.
  game::LocaleLoadResult LoadShipped() {
    return game::LoadLocales(fs::path(SB_CONTENT_DIR) / "locales", engine_.assets());
  }
};

// Keeps the order in which the table iterates, so comparing two results checks the order of the
// keys as well as their presence.
std::vector<std::string> KeysOf(const LocaleDef& locale) {
  std::vector<std::string> keys;
  for (const auto& [key, text] : locale.keys) keys.push_back(key);
  return keys;
}

// The ordinal of a rank as the HUD builds it from the rank keys.
std::string Ordinal(const LocaleDef& locale, int num) {
  // Ranks 1 to 3 have whole texts of their own and take no argument; higher ranks fill their
  // number into a pattern.
  if (num <= 3) return game::LocalizationUtils::Localize(&locale, "rank_" + std::to_string(num));
  const int lastTwo = num % 100;
  // The last two digits are tested before the last one, because 11, 12 and 13 break the rule of
  // their final digit. So 112 has lastTwo 12 and takes rank_mod_100__11_12_13, while 22 falls
  // through to rank_end_with_2, 101 to rank_end_with_1 and 4 to rank_x.
  const char* key = lastTwo >= 11 && lastTwo <= 13 ? "rank_mod_100__11_12_13"
                    : num % 10 == 1                ? "rank_end_with_1"
                    : num % 10 == 2                ? "rank_end_with_2"
                    : num % 10 == 3                ? "rank_end_with_3"
                                                   : "rank_x";
  const std::string text = game::LocalizationUtils::Localize(&locale, key);
  // A pattern that can't be filled comes back in angle brackets, so the comparison fails and shows
  // the pattern.
  return game::FormatComposite(text, {std::to_string(num)}).value_or("<" + text + ">");
}

TEST_F(LocaleFilesTest, TheShippedLanguagesLoadWithEnglishFirst) {
  const auto result = LoadShipped();
  EXPECT_EQ(result.errors, 0);
  ASSERT_NE(result.list, nullptr);
  EXPECT_EQ(engine_.assets().Find<game::LocalesList>("LocalesList"), result.list);
  std::vector<SystemLanguage> languages;
  std::set<std::string> codes;
  for (const auto& locale : result.list->locales) {
    ASSERT_TRUE(locale);
    languages.push_back(locale->language);
    EXPECT_FALSE(locale->languageCode.empty());
    // insert gives false for a code already in the set, so two tables sharing a code fail here.
    EXPECT_TRUE(codes.insert(locale->languageCode).second) << locale->languageCode;
  }
  // The order matters: the first table is the default for a language without one, and the key test
  // below takes entry 0 as English.
  EXPECT_EQ(languages,
            (std::vector<SystemLanguage>{
                SystemLanguage::English, SystemLanguage::French, SystemLanguage::German,
                SystemLanguage::Spanish, SystemLanguage::Portuguese, SystemLanguage::Italian,
                SystemLanguage::Russian, SystemLanguage::Turkish, SystemLanguage::Japanese,
                SystemLanguage::ChineseSimplified}));
  EXPECT_EQ(result.locales, 10);
}

TEST_F(LocaleFilesTest, EveryLanguageHasEnglishsKeysAndWellFormedTexts) {
  const auto result = LoadShipped();
  ASSERT_NE(result.list, nullptr);
  const LocaleDef& english = *result.list->locales.at(0);
  const std::vector<std::string> keys = KeysOf(english);
  // Comparing the tables with one another would not notice a key absent from all of them, so these
  // are checked by name.
  for (const char* asked :
       {"player", "you_killed", "rank_1", "rank_2", "rank_3", "rank_end_with_1", "rank_end_with_2",
        "rank_end_with_3", "rank_x", "rank_mod_100__11_12_13"}) {
    EXPECT_TRUE(english.keys.ContainsKey(asked)) << asked;
  }
  for (const auto& ref : result.list->locales) {
    const LocaleDef& locale = *ref;
    SCOPED_TRACE(locale.name());
    EXPECT_EQ(KeysOf(locale), keys);
    for (const auto& [key, text] : locale.keys) {
      EXPECT_FALSE(text.empty()) << key;
      // Every text takes the arguments its English text takes, and no more.
      const std::string& source = *english.keys.Find(key);
      // Trying 0, 1 and 2 arguments exposes placeholders that differ. If English has "Level {0}"
      // and a translation has "Level", zero arguments suit the translation but not the English,
      // and the two has_value results differ.
      for (int args = 0; args <= 2; ++args) {
        const std::vector<std::string> values(static_cast<std::size_t>(args), "7");
        EXPECT_EQ(game::FormatComposite(text, values).has_value(),
                  game::FormatComposite(source, values).has_value())
            << key << " with " << args << " arguments: " << text;
      }
    }
    // Equal success with English does not prove that the argument is shown, so the name itself is
    // searched for.
    EXPECT_NE(game::FormatComposite(*locale.keys.Find("you_killed"), {"Ada"})->find("Ada"),
              std::string::npos);
  }
}

TEST_F(LocaleFilesTest, RankOrdinalsFollowEachLanguagesRules) {
  const auto result = LoadShipped();
  ASSERT_NE(result.list, nullptr);
  // Covers the branches of Ordinal: 1 to 3 use their own keys, 4 the general pattern, 11 to 13,
  // 111 and 112 the teens pattern, and 21 to 23 and 101 the last-digit patterns.
  const std::vector<int> ranks = {1, 2, 3, 4, 11, 12, 13, 21, 22, 23, 101, 111, 112};
  // A row pairs an asset name with thirteen texts matched to ranks by position, so a new rank
  // needs a new text in every row.
  const std::vector<std::pair<const char*, std::vector<std::string>>> expected = {
      {"Locale_en",
       {"1st", "2nd", "3rd", "4th", "11th", "12th", "13th", "21st", "22nd", "23rd", "101st",
        "111th", "112th"}},
      {"Locale_fr",
       {"1er", "2e", "3e", "4e", "11e", "12e", "13e", "21e", "22e", "23e", "101e", "111e", "112e"}},
      {"Locale_de",
       {"1.", "2.", "3.", "4.", "11.", "12.", "13.", "21.", "22.", "23.", "101.", "111.", "112."}},
      {"Locale_es",
       {"1.º", "2.º", "3.º", "4.º", "11.º", "12.º", "13.º", "21.º", "22.º", "23.º", "101.º",
        "111.º", "112.º"}},
      {"Locale_pt",
       {"1º", "2º", "3º", "4º", "11º", "12º", "13º", "21º", "22º", "23º", "101º", "111º", "112º"}},
      {"Locale_it",
       {"1º", "2º", "3º", "4º", "11º", "12º", "13º", "21º", "22º", "23º", "101º", "111º", "112º"}},
      {"Locale_ru",
       {"1-й", "2-й", "3-й", "4-й", "11-й", "12-й", "13-й", "21-й", "22-й", "23-й", "101-й",
        "111-й", "112-й"}},
      {"Locale_tr",
       {"1.", "2.", "3.", "4.", "11.", "12.", "13.", "21.", "22.", "23.", "101.", "111.", "112."}},
      {"Locale_ja",
       {"1位", "2位", "3位", "4位", "11位", "12位", "13位", "21位", "22位", "23位", "101位",
        "111位", "112位"}},
      {"Locale_zh-Hans",
       {"第1名", "第2名", "第3名", "第4名", "第11名", "第12名", "第13名", "第21名", "第22名",
        "第23名", "第101名", "第111名", "第112名"}},
  };
  for (const auto& [name, ordinals] : expected) {
    const LocaleDef* locale = engine_.assets().Find<LocaleDef>(name);
    ASSERT_NE(locale, nullptr) << name;
    for (std::size_t i = 0; i < ranks.size(); ++i) {
      EXPECT_EQ(Ordinal(*locale, ranks[i]), ordinals[i]) << name << " rank " << ranks[i];
    }
  }
}

TEST_F(LocaleFilesTest, BrokenFilesAreReportedAndLeftOutWhileTheOthersLoad) {
  sbtest::TempFolder dir;
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // folder is loaded.
  auto write = [&](const char* name, const char* text) {
    std::ofstream(dir.path() / name) << text;
  };
  write("en.json",
        R"({"asset":"LocaleDef","name":"Locale_en","language":"English","languageCode":"en",)"
        R"("keys":{"player":"Player"}})");
  write("lists.json",  // the lists form is read too
        R"({"asset":"LocaleDef","name":"Locale_it","language":"Italian","languageCode":"it",)"
        R"("keys":{"keys":["player"],"values":["Giocatore"]}})");
  write("bad_json.json", R"({"asset":"LocaleDef","name":"Locale_xx",)");
  write("not_text.json",
        R"({"asset":"LocaleDef","name":"Locale_fr","language":"French","keys":{"player":3}})");
  // A repeated key rejects the whole file; neither value wins.
  write("twice.json", R"({"asset":"LocaleDef","name":"Locale_de","language":"German",)"
                      R"("keys":{"player":"Spieler","player":"Spielerin"}})");
  write("bad_language.json",
        R"({"asset":"LocaleDef","name":"Locale_q","language":"Klingon","keys":{}})");
  write("overflow.json",  // a number no double holds: the parser's range error, not syntax
        R"({"asset":"LocaleDef","name":"Locale_o","language":"Greek","keys":{},"n":1e999})");
  // Locale_fr is named here although its file above is rejected, which tests a reference to a
  // table that did not load.
  write("LocalesList.json", R"({"asset":"LocalesList","name":"LocalesList",)"
                            R"("locales":["Locale_en","Locale_fr","Locale_it"]})");

  engine::LogCapture log;
  const auto result = game::LoadLocales(dir.path(), engine_.assets());
  EXPECT_EQ(result.locales, 2);
  // The five rejected files give one error apiece, and the unresolved Locale_fr in the list is the
  // sixth.
  EXPECT_EQ(result.errors, 6);
  ASSERT_NE(result.list, nullptr);
  // The unresolved entry is dropped without leaving a gap: Locale_it, third in the file, ends up
  // at index 1.
  ASSERT_EQ(result.list->locales.size(), 2u);
  EXPECT_EQ(result.list->locales[0]->name(), "Locale_en");
  EXPECT_EQ(*result.list->locales[1]->keys.Find("player"), "Giocatore");
  const std::string folder = dir.path().string();
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, folder + "/bad_json.json: not valid JSON"));
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, folder + "/overflow.json: not valid JSON"));
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error,
                                    folder + "/not_text.json: /keys/player: expected a text"));
  EXPECT_TRUE(log.ContainsSubstring(
      LogLevel::Error, folder + "/twice.json: the key \"player\" appears twice in one object"));
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error,
                                    folder + "/bad_language.json: /language: unknown value"));
  // Positions in the list count from zero, so /locales/1 is the second name.
  EXPECT_TRUE(log.ContainsSubstring(
      LogLevel::Error,
      folder + "/LocalesList.json: /locales/1: no loaded LocaleDef named \"Locale_fr\""));
}

TEST_F(LocaleFilesTest, AMissingFolderOrListIsAnError) {
  engine::LogCapture log;
  auto missing = game::LoadLocales("/nonexistent/locales", engine_.assets());
  EXPECT_EQ(missing.list, nullptr);
  EXPECT_EQ(missing.errors, 1);
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "/nonexistent/locales"));

  sbtest::TempFolder dir;
  // The folder exists but is empty, so here the absent list file is what gets reported.
  auto noList = game::LoadLocales(dir.path(), engine_.assets());
  EXPECT_EQ(noList.list, nullptr);
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "LocalesList.json"));
}

}  // namespace
