/*
 * Exercises the path from a chosen language to the text a label shows. A manager picks a table
 * from its list, by request or by the device language, and raises OnLangChanged; text components
 * listen and rewrite their text, and a debug panel offers buttons that switch the language. The
 * fixture puts small tables and their list into the asset database, then wakes a manager and
 * counts its change events. The list has to be built before the manager is made, and a device
 * language has to be set before an automatic choice.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "game/services/ITextTarget.h"
#include "game/services/LocaleDef.h"
#include "game/services/LocalesList.h"
#include "game/services/LocalizationManager.h"
#include "game/services/LocalizationUtils.h"
#include "game/services/LocalizedText.h"
#include "game/services/ServicesTypes.h"
#include "support/EngineFixture.h"

namespace {
using engine::LogLevel;
using engine::SystemLanguage;
using game::LocaleDef;
using game::LocalizationManager;
using game::LocalizationUtils;
using game::LocalizedText;

// A text element that remembers what it was given.
class FakeText : public engine::Behaviour, public game::ITextTarget {
 public:
  std::vector<std::string> written;
  void SetText(std::string text) override { written.push_back(std::move(text)); }
  // Valid after the first write, since back() on an empty vector is undefined; a test that expects
  // no write looks at written instead.
  const std::string& text() const { return written.back(); }
};

class LocalizationTest : public sbtest::EngineTest {
 protected:
  void SetUp() override { game::RegisterServicesTypes(); }
  // The override is static and would otherwise carry over into the next test.
  void TearDown() override { engine::Application::SetLanguageOverride(""); }

  // One name serves as both asset name and language code. The table is moved into the asset
  // database, and callers work with the reference it hands back.
  LocaleDef& AddLocale(const std::string& name, SystemLanguage language,
                       std::vector<std::pair<std::string, std::string>> texts) {
    auto locale = std::make_unique<LocaleDef>();
    locale->language = language;
    locale->languageCode = name;
    for (auto& [key, text] : texts) locale->keys.Add(key, text);
    return engine_.assets().Add(name, std::move(locale));
  }
  // The order given here is the order of the search: the earliest match wins, and the first entry
  // is the default.
  game::LocalesList& MakeList(std::vector<LocaleDef*> locales) {
    auto list = std::make_unique<game::LocalesList>();
    for (LocaleDef* locale : locales) list->locales.emplace_back(locale);
    return engine_.assets().Add("LocalesList", std::move(list));
  }
  void MakeEnglishAndFrench() {
    english_ = &AddLocale("en", SystemLanguage::English,
                          {{"player", "Player"}, {"level", "Level {0}"}, {"pair", "{0} and {1}"}});
    // The French pair swaps its placeholders, so a test can tell filling by index from filling in
    // order of appearance.
    french_ = &AddLocale("fr", SystemLanguage::French,
                         {{"player", "Joueur"}, {"level", "Niveau {0}"}, {"pair", "{1} et {0}"}});
    list_ = &MakeList({english_, french_});
  }
  // A manager with its fields authored before it wakes.
  LocalizationManager& MakeManager(bool autoSetLang) {
    engine::GameObject& go = scene().CreateGameObject("Localization");
    // The object stays inactive while the list, the flag and the listener are set. With
    // autoSetLang the manager chooses its language on waking, and that choice must find the list
    // and be counted in changes_.
    go.SetActive(false);
    LocalizationManager& manager = go.AddComponent<LocalizationManager>();
    manager.localesList = list_;
    manager.autoSetLang = autoSetLang;
    manager.OnLangChanged.AddListener([this] { ++changes_; });
    go.SetActive(true);
    return manager;
  }

  LocaleDef* english_ = nullptr;
  LocaleDef* french_ = nullptr;
  game::LocalesList* list_ = nullptr;
  int changes_ = 0;
};

TEST_F(LocalizationTest, LookUpRule) {
  MakeEnglishAndFrench();
  // An empty key gives an empty text even without a table. For other keys, a missing table gives
  // five hashes, and a key missing from the table comes back between two hashes, which keeps the
  // gap visible and names it.
  EXPECT_EQ(LocalizationUtils::Localize(nullptr, ""), "");
  EXPECT_EQ(LocalizationUtils::Localize(nullptr, "player"), "#####");
  EXPECT_EQ(LocalizationUtils::Localize(french_, ""), "");
  EXPECT_EQ(LocalizationUtils::Localize(french_, "player"), "Joueur");
  EXPECT_EQ(LocalizationUtils::Localize(french_, "skin_ninja"), "#skin_ninja#");
  EXPECT_EQ(LocalizationUtils::Localize(french_, "Player"), "#Player#") << "keys are exact";
}

TEST_F(LocalizationTest, WithoutAutoSetLangNoTableIsChosen) {
  MakeEnglishAndFrench();
  LocalizationManager& manager = MakeManager(false);
  EXPECT_EQ(manager.CurrentLocale(), nullptr);
  EXPECT_EQ(manager.Localize("player"), "#####");
  EXPECT_EQ(manager.Localize(""), "");
  EXPECT_EQ(changes_, 0);
}

TEST_F(LocalizationTest, AutoSetLangTakesTheDeviceLanguage) {
  // Must come before MakeManager, because the choice is made on waking. The region does not hinder
  // the match: fr-CA finds the French table.
  engine::Application::SetLanguageOverride("fr-CA");
  MakeEnglishAndFrench();
  LocalizationManager& manager = MakeManager(true);
  EXPECT_EQ(manager.CurrentLocale(), french_);
  EXPECT_EQ(manager.Localize("player"), "Joueur");
  EXPECT_EQ(changes_, 1);
  EXPECT_EQ(LocalizationManager::Instance().Get(), &manager);
}

TEST_F(LocalizationTest, ALanguageWithoutATableFallsBackToTheFirstWithOneLogLine) {
  MakeEnglishAndFrench();
  LocalizationManager& manager = MakeManager(false);
  // Cleared so that the exact count of entries below covers SetLanguage alone.
  log_.Clear();
  manager.SetLanguage(SystemLanguage::Korean);
  EXPECT_EQ(manager.CurrentLocale(), english_);
  // Falling back to the default is still a change of table, so the event is raised once.
  EXPECT_EQ(changes_, 1);
  ASSERT_EQ(log_.entries().size(), 1u);
  EXPECT_EQ(log_.entries()[0].level, LogLevel::Info);
  EXPECT_EQ(log_.entries()[0].text,
            "No specific locale found for languageKorean. Using default : English");

  manager.SetLanguage(SystemLanguage::French);
  EXPECT_EQ(manager.CurrentLocale(), french_);
  EXPECT_EQ(changes_, 2);
  EXPECT_EQ(log_.entries().size(), 1u) << "a found language logs nothing";
}

TEST_F(LocalizationTest, UnknownMeansTheDeviceLanguageAndTheFirstMatchingTableWins) {
  MakeEnglishAndFrench();
  LocaleDef& otherFrench = AddLocale("fr2", SystemLanguage::French, {{"player", "Joueuse"}});
  // Placed after french_, so a search that let the last match win would return this table and fail
  // the test.
  list_->locales.emplace_back(&otherFrench);
  LocalizationManager& manager = MakeManager(false);
  engine::Application::SetLanguageOverride("fr");
  manager.SetLanguage(SystemLanguage::Unknown);
  EXPECT_EQ(manager.CurrentLocale(), french_);
  // No language at all on the device either: the default table, with the fallback line.
  engine::Application::SetLanguageOverride("C");
  log_.Clear();
  manager.SetLanguage(SystemLanguage::Unknown);
  EXPECT_EQ(manager.CurrentLocale(), english_);
  EXPECT_TRUE(log_.Contains(LogLevel::Info,
                            "No specific locale found for languageUnknown. Using default : "
                            "English"));
}

TEST_F(LocalizationTest, AnEmptyListLogsAnErrorChoosesNothingAndRaisesNothing) {
  list_ = &MakeList({});
  LocalizationManager& manager = MakeManager(false);
  // Shows a table first, so that its loss can be seen below. The counter is reset afterwards,
  // which leaves it to record SetLanguage alone.
  manager.TestLocale(AddLocale("en", SystemLanguage::English, {{"player", "Player"}}));
  changes_ = 0;
  log_.Clear();
  manager.SetLanguage(SystemLanguage::English);
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "No locale defined"));
  EXPECT_EQ(manager.CurrentLocale(), nullptr) << "the previous table is dropped";
  EXPECT_EQ(changes_, 0);
  EXPECT_EQ(manager.Localize("player"), "#####");

  // No list at all is the same case.
  manager.localesList = nullptr;
  manager.SetLanguage(SystemLanguage::English);
  // One error for each of the two calls, as the log is not cleared between them.
  EXPECT_EQ(log_.Count(LogLevel::Error), 2u);
}

TEST_F(LocalizationTest, LocalizeFormatFillsPlaceholdersOrWarnsAndGivesTheRawText) {
  MakeEnglishAndFrench();
  // Two ways to fail: "{1} only" needs a second argument where the test passes one, and "Level {0"
  // lacks its closing brace.
  AddLocale("bad", SystemLanguage::German, {{"one", "{1} only"}, {"brace", "Level {0"}});
  list_->locales.emplace_back(engine_.assets().Find<LocaleDef>("bad"));
  LocalizationManager& manager = MakeManager(false);
  manager.SetLanguage(SystemLanguage::French);
  EXPECT_EQ(manager.LocalizeFormat("level", 12), "Niveau 12");
  // Arguments go by index, not by position in the text: {1} takes 2 and {0} takes A, so the French
  // reads "2 et A".
  EXPECT_EQ(manager.LocalizeFormat("pair", "A", 2), "2 et A");
  // The marker for a missing key holds no placeholder, and the unused argument causes no warning.
  EXPECT_EQ(manager.LocalizeFormat("missing", 1), "#missing#");
  EXPECT_EQ(log_.Count(LogLevel::Warning), 0u);

  manager.SetLanguage(SystemLanguage::German);
  EXPECT_EQ(manager.LocalizeFormat("one", "x"), "{1} only");
  EXPECT_TRUE(
      log_.Contains(LogLevel::Warning, "Locale key one does not match the required format"));
  EXPECT_EQ(manager.LocalizeFormat("brace", 3), "Level {0");
  EXPECT_TRUE(
      log_.Contains(LogLevel::Warning, "Locale key brace does not match the required format"));
}

TEST_F(LocalizationTest, LocalizedTextFollowsTheLanguage) {
  MakeEnglishAndFrench();
  LocalizationManager& manager = MakeManager(false);
  manager.SetLanguage(SystemLanguage::English);

  engine::GameObject& label = scene().CreateGameObject("Label");
  FakeText& text = label.AddComponent<FakeText>();
  LocalizedText& localized = label.AddComponent<LocalizedText>();
  localized.key = "player";
  EXPECT_TRUE(text.written.empty()) << "the text is applied before the first frame, not at once";
  Step();
  EXPECT_EQ(text.text(), "Player");

  manager.SetLanguage(SystemLanguage::French);
  // No Step is needed here: the label is rewritten by the event, before SetLanguage returns.
  EXPECT_EQ(text.text(), "Joueur");
  localized.ChangeKey("level");
  // LocalizedText looks the key up without filling in arguments, so the placeholder stays in the
  // text.
  EXPECT_EQ(text.text(), "Niveau {0}");
  localized.ChangeKey("");
  EXPECT_EQ(text.text(), "");
  localized.ChangeKey("nope");
  EXPECT_EQ(text.text(), "#nope#");

  // A destroyed label no longer listens.
  const std::size_t listeners = manager.OnLangChanged.listenerCount();
  scene().DestroyImmediate(label);
  EXPECT_EQ(manager.OnLangChanged.listenerCount(), listeners - 1);
  // Raises the event once more, so a listener left behind by the destroyed label would be called
  // here.
  manager.SetLanguage(SystemLanguage::English);
  EXPECT_EQ(log_.Count(LogLevel::Error), 0u);
}

TEST_F(LocalizationTest, LocalizedTextWithoutManagerOrTextElementStaysQuiet) {
  engine::GameObject& label = scene().CreateGameObject("Label");
  LocalizedText& localized = label.AddComponent<LocalizedText>();
  localized.key = "player";
  Step();
  localized.SetText("ignored");  // no text element: nothing to write to
  // A text element added later is found at the next write.
  FakeText& text = label.AddComponent<FakeText>();
  localized.ApplyLocalization();
  // With no manager in the scene the result is the same as for a lookup without a table.
  EXPECT_EQ(text.text(), "#####");
  EXPECT_EQ(log_.Count(LogLevel::Error), 0u);
}

TEST_F(LocalizationTest, TestLocaleShowsATableAtOnce) {
  MakeEnglishAndFrench();
  LocalizationManager& manager = MakeManager(false);
  LocaleDef& draft = AddLocale("draft", SystemLanguage::Italian, {{"player", "Giocatore"}});
  // The draft is not in the manager's list. Test reaches the live manager without being handed it,
  // and the switch raises the event as a normal one does.
  draft.Test();
  EXPECT_EQ(manager.CurrentLocale(), &draft);
  EXPECT_EQ(manager.Localize("player"), "Giocatore");
  EXPECT_EQ(changes_, 1);
}

}  // namespace

namespace {

// Records what a panel draws and presses the button whose caption is `press`.
class RecordingDebugUi : public engine::DebugUi {
 public:
  std::string press;
  std::vector<std::string> drawn;  // "row:<label>", "<caption>:green|white", "end"
  void BeginRow(const std::string& label) override { drawn.push_back("row:" + label); }
  void EndRow() override { drawn.push_back("end"); }
  // The button is recorded before the press is reported, so a pressed button appears in drawn as
  // well. Colours other than green are noted as white.
  bool Button(const std::string& caption, const engine::Color& color) override {
    drawn.push_back(caption + (color == engine::Color::green ? ":green" : ":white"));
    return caption == press;
  }
  void Text(const std::string& text) override { drawn.push_back(text); }
};

TEST_F(LocalizationTest, DebugPanelShowsOneButtonPerLanguageAndSwitches) {
  MakeEnglishAndFrench();
  // Makes the manager choose English on waking, so en is the current language when the panel is
  // drawn.
  engine::Application::SetLanguageOverride("en");
  LocalizationManager& manager = MakeManager(true);
  const auto& panels = engine::DebugPanels::panels();
  // Fatal, because the lines below use panels[0].
  ASSERT_EQ(panels.size(), 1u);
  EXPECT_EQ(panels[0].name, "Localisation");

  RecordingDebugUi ui;
  ui.press = "fr";
  panels[0].draw(ui);
  // The colours reflect the language in use while the buttons were drawn: fr is still white,
  // although pressing it has made French current by the time draw returns.
  EXPECT_EQ(ui.drawn, (std::vector<std::string>{"row:Lang :", "en:green", "fr:white", "end"}));
  EXPECT_EQ(manager.CurrentLocale(), french_);
  EXPECT_EQ(manager.Localize("player"), "Joueur");

  // The panel has to go with its manager, since a later draw would otherwise work on a destroyed
  // object.
  scene().DestroyImmediate(manager.gameObject());
  EXPECT_TRUE(engine::DebugPanels::panels().empty());
}

}  // namespace
