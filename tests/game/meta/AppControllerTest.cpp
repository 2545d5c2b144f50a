/*
 * Drives the application controller between a fake round, a fake publisher SDK and a save file on
 * disk. Round events change the level, best score and coins in the saved record, the controller
 * announces the changes, and warm-ups carry the result back to the round. The fixture keeps
 * announced events as short names in one list and counts the writes, so tests can check order as
 * well as effect. Saved values are set before StartUp if the first warm-up should see them, and
 * StartUp then clears what was recorded. The last tests cover the audio and vibration settings.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/meta/ABFeaturesController.h"
#include "game/meta/AppController.h"
#include "game/meta/AppSettings.h"
#include "game/meta/MetaDef.h"
#include "game/meta/MetaTypes.h"
#include "game/meta/PlayerSkinDef.h"
#include "game/meta/SavedDataController.h"
#include "game/services/LocalPublisherSdk.h"
#include "game/services/PublisherSdk.h"
#include "game/services/VibrationManager.h"
#include "tests/game/foundation/DataFolderFixture.h"
#include "tests/game/meta/FakeCoreGame.h"

namespace {
namespace fs = std::filesystem;
using game::AppController;
using game::SavedDataTUType;

// A publisher SDK whose rewarded video answers at once (answerNow) or when told to.
class FakeSdk : public game::IPublisherSdk {
 public:
  // When this is empty the callback is kept in `pending`, and the test answers by calling it.
  std::optional<bool> answerNow;
  std::function<void(bool)> pending;
  std::string cohort;

  std::string GetABTestCohort() override { return cohort; }
  std::vector<std::string> GetABTestCohorts() override { return {"Control", "A"}; }
  void SetABTestCohort(const std::string& c) override { cohort = c; }
  void ShowRewardedVideo(std::function<void(bool)> onComplete, const std::string&) override {
    if (answerNow) {
      // Calls back before ShowRewardedVideo returns, which is the harder case for the order of the
      // clicked and completed events.
      onComplete(*answerNow);
    } else {
      pending = std::move(onComplete);
    }
  }
};

class AppControllerTest : public sbtest::DataFolderTest {
 protected:
  void SetUp() override {
    game::RegisterMetaTypes();
    game::PublisherSdk::Install(&sdk);
    engine::GameObject& round = scene().CreateGameObject("Round");
    core = &round.AddComponent<sbtest::FakeCoreGame>();
    engine::GameObject& meta = scene().CreateGameObject("Meta");
    // Kept inactive until the controller has its round and its save controller, so that it wakes
    // fully wired.
    meta.SetActive(false);
    saves = &meta.AddComponent<game::SavedDataController>();
    app = &meta.AddComponent<AppController>();
    app->coreGame = core;
    app->savedDataController = saves;
    meta.SetActive(true);
    saves->onStoredPlayerDataUpdated.AddListener([this] { ++writes; });
    // The listeners are attached before the first frame, so the events of the first warm-up are
    // recorded too. FirstStartWarmsLevelZeroUpWithTheDefaultName depends on this.
    for (auto* event : {&app->onGameExited, &app->onCurrenciesChanged, &app->onLevelChanged,
                        &app->onLevelCleared, &app->onBestScoreChanged, &app->onCohortChanged,
                        &app->onPlayerNameChanged}) {
      event->AddListener([this, event] { events.push_back(Name(event)); });
    }
    app->onShowRewardedVideoClicked.AddListener(
        [this](const std::string& c) { events.push_back("clicked " + c); });
    app->onShowRewardedVideoCompleted.AddListener(
        [this](const std::string& c) { events.push_back("completed " + c); });
  }
  // The SDK is a member of the fixture, so the global pointer is cleared before it goes away.
  void TearDown() override { game::PublisherSdk::Install(nullptr); }

  // Events carry no name, so they are told apart by address. The last return catches whatever is
  // left, so an event added to the loop in SetUp needs its own case here or it is recorded as
  // "name".
  std::string Name(const engine::Event<>* event) const {
    if (event == &app->onGameExited) return "exited";
    if (event == &app->onCurrenciesChanged) return "currencies";
    if (event == &app->onLevelChanged) return "level";
    if (event == &app->onLevelCleared) return "cleared";
    if (event == &app->onBestScoreChanged) return "best";
    if (event == &app->onCohortChanged) return "cohort";
    return "name";
  }
  // The first frame: the application's own warm-up.
  void StartUp() {
    // Values put into the record before this call are what the first warm-up uses.
    Step();
    events.clear();
    writes = 0;
  }
  std::string SaveFile() const { return ReadFile(folder() / "SavedData.json"); }
  static std::string Fixture(const char* name) {
    // Tests compare the save with these files as whole text, so key order and spacing count too.
    return ReadFile(fs::path(SB_META_FIXTURES) / name);
  }
  game::SavedDataInventory& inventory() { return saves->SavedData().inventory; }

  FakeSdk sdk;
  sbtest::FakeCoreGame* core = nullptr;
  game::SavedDataController* saves = nullptr;
  AppController* app = nullptr;
  std::vector<std::string> events;
  int writes = 0;
};

TEST_F(AppControllerTest, FirstStartWarmsLevelZeroUpWithTheDefaultName) {
  Step();
  // The first warm-up announces "exited" although no round was ever left.
  EXPECT_EQ(events, std::vector<std::string>{"exited"});
  ASSERT_EQ(core->warmups.size(), 1u);
  EXPECT_EQ(core->warmups[0].level, 0);
  EXPECT_EQ(core->warmups[0].name, "Player");  // no localisation in this scene: the fallback
  EXPECT_EQ(core->warmups[0].round, 0);
  // A warm-up only prepares the round, and the start counter moves when Go is called.
  EXPECT_EQ(core->startCounters, 0);
  // The default name lives in memory until the next write.
  EXPECT_EQ(SaveFile(), Fixture("fresh.json"));
  app->Go();
  EXPECT_EQ(core->startCounters, 1);
}

TEST_F(AppControllerTest, AWonRoundWithAnEqualScoreMovesTheLevelOnAndKeepsTheBest) {
  // Sets the best score in the record in memory, ahead of the first frame.
  inventory().SetCount(SavedDataTUType::BEST_SCORE_DEFAULT, 1);
  StartUp();
  core->score = 1;
  core->onGameWon.Invoke();
  EXPECT_EQ(app->GetPlayerLevel(), 1);
  EXPECT_EQ(app->GetBestScore(), 1);
  // A score equal to the best is not a new best, so only the cleared level is announced.
  EXPECT_EQ(events, std::vector<std::string>{"cleared"});
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(SaveFile(), Fixture("app_won_equal_best.json"));
  // The next warm-up is of the next level.
  app->Quit();
  // Quit warms the round up again, now with level 1 after the win at level 0.
  EXPECT_EQ(core->warmups.back().level, 1);
}

TEST_F(AppControllerTest, AWonRoundWithANewBestWritesOnceAndTellsBothChanges) {
  StartUp();
  core->score = 1;
  core->onGameWon.Invoke();
  EXPECT_EQ(app->GetPlayerLevel(), 1);
  EXPECT_EQ(app->GetBestScore(), 1);
  // The best score is announced before the cleared level, and a single write covers both.
  EXPECT_EQ(events, (std::vector<std::string>{"best", "cleared"}));
  EXPECT_EQ(writes, 1);
  // Level and best score are both 1 here, so the text shows that the two were stored together.
  EXPECT_NE(SaveFile().find("\"values\":[1,1]"), std::string::npos);
}

TEST_F(AppControllerTest, ALostRoundWithANewBestStoresOnlyTheBest) {
  StartUp();
  core->score = 3;
  core->onGameOver.Invoke();
  // Losing never moves the level, and only the best score goes from 0 to 3.
  EXPECT_EQ(app->GetPlayerLevel(), 0);
  EXPECT_EQ(app->GetBestScore(), 3);
  EXPECT_EQ(events, std::vector<std::string>{"best"});
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(SaveFile(), Fixture("app_lost_new_best.json"));
  // Losing again with a lower score changes and writes nothing.
  core->score = 2;
  core->onGameOver.Invoke();
  EXPECT_EQ(writes, 1);
}

TEST_F(AppControllerTest, CoinsAreSavedAsTheyComeAndPaidWithoutAWrite) {
  StartUp();
  core->onWinCurrencies.Invoke(120, nullptr);
  EXPECT_EQ(app->GetCurrencies(), 120);
  EXPECT_EQ(writes, 1);
  // Kept to show that paying leaves the file as it was.
  const std::string before = SaveFile();
  // One coin short: the payment is refused, nothing is taken and no event is sent.
  EXPECT_FALSE(app->TryPayCost(game::SavedDataTU(SavedDataTUType::CURRENCY, 121)));
  EXPECT_EQ(events, std::vector<std::string>{"currencies"});
  // A cost equal to the balance is accepted. The new balance is held in memory, and the write
  // count stays at 1.
  EXPECT_TRUE(app->TryPayCost(game::SavedDataTU(SavedDataTUType::CURRENCY, 120)));
  EXPECT_EQ(app->GetCurrencies(), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"currencies", "currencies"}));
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(SaveFile(), before);
}

TEST_F(AppControllerTest, TheSavedLevelIsClampedToTheRangeOfALevelIndex) {
  StartUp();
  // The record stores 64-bit counts, but a level index has 32 bits. Negative values read as 0, and
  // 2 to the power of 40 reads as 2147483647 instead of losing its upper bits.
  struct Case {
    int64_t stored;
    int64_t read;
  } const cases[] = {{7, 7},
                     {-5, 0},
                     {std::numeric_limits<int64_t>::min(), 0},
                     {int64_t{1} << 40, std::numeric_limits<int32_t>::max()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    inventory().SetCount(SavedDataTUType::LEVEL_IDX, c.stored);
    EXPECT_EQ(app->GetPlayerLevel(), c.read);
    // The warm-up must receive the clamped level as well, not just the getter.
    app->Quit();
    EXPECT_EQ(core->warmups.back().level, c.read);
  }
}

TEST_F(AppControllerTest, ARewardedVideoIsClickedBeforeItCompletes) {
  StartUp();
  struct Case {
    // Each row sets one of the two answers. answerNow makes the fake reply inside the call, and
    // answerLater makes the test reply afterwards through `pending`.
    const char* what;
    std::optional<bool> answerNow;
    std::optional<bool> answerLater;
    std::vector<std::string> heard;
  } const cases[] = {
      {"answered at once, earned", true, std::nullopt,
       {"clicked respawn", "onComplete 1", "completed respawn"}},
      {"answered at once, skipped", false, std::nullopt, {"clicked respawn", "onComplete 0"}},
      {"answered later, earned", std::nullopt, true,
       {"clicked respawn", "onComplete 1", "completed respawn"}},
      {"answered later, skipped", std::nullopt, false, {"clicked respawn", "onComplete 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    sdk.answerNow = c.answerNow;
    app->ShowRewardedVideo("respawn", [this](bool ok) {
      events.push_back(std::string("onComplete ") + (ok ? "1" : "0"));
    });
    // Tests whether an answer is present, not what it is, so a later "skipped" still enters the
    // branch.
    if (c.answerLater) {
      ASSERT_TRUE(sdk.pending);
      sdk.pending(*c.answerLater);
    }
    // "completed" follows the caller's own callback, and only when the video was earned.
    EXPECT_EQ(events, c.heard);
  }
}

TEST_F(AppControllerTest, ResetDataLeavesAFreshRecordNoPreferencesAndTheFirstLevel) {
  // A stored preference gives the reset something to clear besides the save file.
  engine::PlayerPrefs::SetString("ab_cohort", "A");
  engine::PlayerPrefs::Save();
  inventory().SetCount(SavedDataTUType::LEVEL_IDX, 4);
  saves->SavedData().playerName = "Ada";
  saves->SaveData();
  StartUp();
  // Makes sure that level 4 really was in use, so the return to level 0 below proves the reset.
  EXPECT_EQ(core->warmups.back().level, 4);
  app->ResetData();
  EXPECT_EQ(SaveFile(), Fixture("fresh.json"));
  EXPECT_TRUE(engine::PlayerPrefs::keys().empty());
  // Listeners hear of the coins, the name and the level first, and "exited" comes from the warm-up
  // that follows.
  EXPECT_EQ(events, (std::vector<std::string>{"currencies", "name", "level", "exited"}));
  EXPECT_EQ(core->warmups.back().level, 0);
  EXPECT_EQ(core->warmups.back().name, "Player");
}

TEST_F(AppControllerTest, ResetAndCohortSwitchForgetTheCachedFeatureAnswers) {
  // A provider whose cohort the test moves, and a table where only cohort "A" has the feature.
  class Provider : public game::IABCohortProvider {
   public:
    // Moved by hand and not linked to the SDK's cohort, so the test decides when the provider and
    // the cached answer disagree.
    std::string cohort = "Control";
    std::string GetPlayerCohort() override { return cohort; }
    std::vector<std::string> GetAvailableCohorts() override { return {"Control", "A"}; }
  };
  engine::GameObject& go = scene().CreateGameObject("Features");
  go.SetActive(false);
  auto& provider = go.AddComponent<Provider>();
  auto& features = go.AddComponent<game::ABFeaturesController>();
  features.cohortProvider = &provider;
  game::ABFeaturesDef& def = engine_.assets().Add<game::ABFeaturesDef>(
      "ABFeatures", std::make_unique<game::ABFeaturesDef>());
  game::ABFeature feature;
  feature.id = "Tournament";
  feature.modifierCohort.push_back({"A", true});
  def.features.push_back(feature);
  features.def = &def;
  go.SetActive(true);
  StartUp();

  // The first question caches "no" for the Control cohort. The provider then moves to A, but the
  // answer stays the same until something clears the cache.
  EXPECT_FALSE(features.IsFeatureActive("Tournament", true));
  provider.cohort = "A";
  EXPECT_FALSE(features.IsFeatureActive("Tournament", true));  // cached
  // Passes the cohort on to the SDK and drops the cached answers, so the next question reads the
  // provider again and finds A.
  app->SetPlayerCohort("A");
  EXPECT_EQ(sdk.cohort, "A");
  EXPECT_TRUE(features.IsFeatureActive("Tournament", true));
  EXPECT_EQ(events, (std::vector<std::string>{"cohort", "exited"}));

  provider.cohort = "Control";
  // The cache now holds "yes" from cohort A, so a "no" after the reset shows that it was emptied
  // here too.
  app->ResetData();
  EXPECT_FALSE(features.IsFeatureActive("Tournament", true));
}

TEST_F(AppControllerTest, RenamingSavesAndTellsTheRound) {
  StartUp();
  app->SetPlayerName("Ada");
  // The round gets the new name directly. No "exited" is recorded, so this happens without a new
  // warm-up.
  EXPECT_EQ(core->playerName, "Ada");
  EXPECT_EQ(events, std::vector<std::string>{"name"});
  EXPECT_EQ(writes, 1);
  EXPECT_NE(SaveFile().find("\"playerName\":\"Ada\""), std::string::npos);
}

TEST_F(AppControllerTest, DebugActionsSaveTheirCounts) {
  StartUp();
  // Each call adds 100000 coins instead of setting a fixed balance, which is why two calls give
  // 200000.
  app->DebugRich();
  app->DebugRich();
  EXPECT_EQ(app->GetCurrencies(), 200000);
  app->DebugPoor();
  EXPECT_EQ(app->GetCurrencies(), 0);
  app->DebugNextLevel();
  EXPECT_EQ(app->GetPlayerLevel(), 1);
  EXPECT_EQ(core->warmups.back().level, 1);
  // Each of the four debug actions writes once. Only the level change warms the round up again,
  // hence the single "exited" at the end.
  EXPECT_EQ(writes, 4);
  EXPECT_EQ(events, (std::vector<std::string>{"currencies", "currencies", "currencies", "level",
                                               "exited"}));
}

TEST_F(AppControllerTest, ATournamentGoesOnWithTheNextRoundAndNoMenu) {
  StartUp();
  core->tournamentRound = 1;
  app->StartNextRound();
  // The next warm-up takes the round's own number plus one, so 1 becomes 2.
  EXPECT_EQ(core->warmups.back().round, 2);
  // The round starts straight away, without a call to Go and without the "exited" event.
  EXPECT_EQ(core->startCounters, 1);
  EXPECT_TRUE(events.empty());
  // The flag is picked up in the next frame and lowered again. It restarts from round 0 and starts
  // the game at once, so the start counter reaches 2.
  app->needRestart = true;
  Step();
  EXPECT_FALSE(app->needRestart);
  EXPECT_EQ(core->warmups.back().round, 0);
  EXPECT_EQ(core->startCounters, 2);
}

TEST_F(AppControllerTest, EveryWarmUpWearsTheSelectedSkinAndTheGachaPaysWithTheCoins) {
  using Rarity = game::PlayerSkinRarity;
  game::MetaDef meta;
  // Owns the skins, while the meta definition only refers to them.
  std::vector<std::unique_ptr<game::PlayerSkinDef>> owned;
  // The first skin is the one a fresh record wears. Of the two common skins only Bunny is then
  // still locked, so a common draw has just one possible result.
  for (auto [name, cost, rarity] : {std::tuple{"Classic", 0, Rarity::COMMON},
                                    std::tuple{"Bunny", 500, Rarity::COMMON},
                                    std::tuple{"Knight", 1000, Rarity::RARE}}) {
    owned.push_back(std::make_unique<game::PlayerSkinDef>());
    owned.back()->SetName(name);
    owned.back()->purchaseCost = cost;
    owned.back()->rarity = rarity;
    meta.playerSkins.emplace_back(owned.back().get());
  }
  // Only the common rarity gets a price, and a rarity missing from this table is expected to cost
  // 0.
  meta.gachaDef.gachaCostPerRarity = {{Rarity::COMMON, 300}};
  app->metaDef = &meta;
  Step();  // the first warm-up
  EXPECT_EQ(core->playerSkin, owned[0].get()) << "a fresh record wears the first skin";
  EXPECT_EQ(core->allSkins.size(), 3u);
  EXPECT_NE(SaveFile().find(R"("currentId":"Classic")"), std::string::npos);

  events.clear();
  // The balance is 0 and a common draw costs 300, so the draw is refused and returns null.
  EXPECT_FALSE(app->CanDrawGacha(Rarity::COMMON));
  EXPECT_EQ(app->DrawGacha(Rarity::COMMON), nullptr);
  inventory().SetCount(SavedDataTUType::CURRENCY, 300);
  game::PlayerSkinDef* won = app->DrawGacha(Rarity::COMMON);
  ASSERT_EQ(won, owned[1].get()) << "the one locked common skin";
  EXPECT_EQ(app->GetCurrencies(), 300) << "a draw takes no coins";
  // Drawing only picks a skin. Confirming takes the 300 coins, unlocks the skin and puts it on the
  // round.
  EXPECT_TRUE(app->ConfirmGacha(*won));
  EXPECT_EQ(app->GetCurrencies(), 0);
  EXPECT_EQ(core->playerSkin, owned[1].get());
  EXPECT_EQ(events, std::vector<std::string>{"currencies"});
  // Both common skins are unlocked by now, so nothing is left to draw.
  EXPECT_TRUE(app->GetGachaPool(Rarity::COMMON).empty());
  EXPECT_EQ(app->GetGachaCost(Rarity::RARE), 0);

  // Cleared so that the skin seen after Quit can only have come from the warm-up.
  core->playerSkin = nullptr;
  app->Quit();
  EXPECT_EQ(core->playerSkin, owned[1].get()) << "put on again before the next round";
}

// ---- settings ----

class FakeAudio : public game::IAudioManager {
 public:
  // Calls are kept in order, so tests can see that effects are switched before music.
  std::vector<std::string> calls;
  void SetSFXEnabled(bool on) override { calls.push_back(std::string("sfx ") + (on ? "on" : "off")); }
  void SetMusicEnabled(bool on) override {
    calls.push_back(std::string("music ") + (on ? "on" : "off"));
  }
};

class AppSettingsTest : public sbtest::DataFolderTest {
 protected:
  void SetUp() override {
    game::RegisterMetaTypes();
    // The vibration state is static and outlives a test, so it is reset both before and after each
    // one.
    game::VibrationManager::ResetState();
  }
  void TearDown() override { game::VibrationManager::ResetState(); }
  game::AppSettings& Make(game::IAudioManager* audio) {
    engine::GameObject& go = scene().CreateGameObject("Settings");
    // The settings must find their save controller when they wake, because that is when the saved
    // values reach the services.
    go.SetActive(false);
    auto& saves = go.AddComponent<game::SavedDataController>();
    auto& settings = go.AddComponent<game::AppSettings>();
    settings.savedDataController = &saves;
    // Without an audio manager the field keeps its default, which is how the second test runs.
    if (audio != nullptr) settings.audioManager = audio;
    go.SetActive(true);
    return settings;
  }
  std::string SaveFile() const { return ReadFile(folder() / "SavedData.json"); }
};

TEST_F(AppSettingsTest, TheSavedSettingsReachTheServicesAtCreation) {
  // Written before Make, since the saved values are applied as soon as the object is activated. No
  // frame is stepped in this test.
  WriteFile(folder() / "SavedData.json",
            R"({"vibrationEnabled":false,"audioEnabled":false})");
  auto& audio = scene().CreateGameObject("Audio").AddComponent<FakeAudio>();
  game::AppSettings& settings = Make(&audio);
  EXPECT_FALSE(game::VibrationManager::Enabled);
  EXPECT_EQ(audio.calls, (std::vector<std::string>{"sfx off", "music off"}));
  settings.SetAudioEnabled(true);
  EXPECT_EQ(audio.calls, (std::vector<std::string>{"sfx off", "music off", "sfx on", "music on"}));
  EXPECT_TRUE(settings.AudioEnabled());
}

TEST_F(AppSettingsTest, SwitchingWritesTheSettingOnlyAndWorksWithoutAnAudioService) {
  game::AppSettings& settings = Make(nullptr);
  // With no save file yet, vibration is on by default.
  EXPECT_TRUE(game::VibrationManager::Enabled);
  std::string expected = ReadFile(fs::path(SB_META_FIXTURES) / "fresh.json");
  settings.SetVibrationsEnabled(false);
  EXPECT_FALSE(game::VibrationManager::Enabled);
  const std::string on = "\"vibrationEnabled\":true";
  // The expected text is a fresh record with one value swapped, so a change to any other field
  // would fail the comparison.
  expected.replace(expected.find(on), on.size(), "\"vibrationEnabled\":false");
  EXPECT_EQ(SaveFile(), expected);
  // There is no audio service to tell, but the setting must still be stored and read back.
  settings.SetAudioEnabled(false);
  EXPECT_FALSE(settings.AudioEnabled());
  EXPECT_NE(SaveFile().find("\"audioEnabled\":false"), std::string::npos);
}

}  // namespace
