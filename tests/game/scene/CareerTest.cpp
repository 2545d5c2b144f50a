// A career: rounds played on from the saved level through the application controller, the
// save and the analytics file following every round.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/platform/Application.h"
#include "game/meta/AppController.h"
#include "game/meta/SavedDataTUType.h"
#include "game/round/CoreController.h"
#include "game/scene/MainScene.h"
#include "game/scene/RoundSim.h"
#include "game/services/AnalyticsLog.h"
#include "game/services/LocalPublisherSdk.h"
#include "tests/game/foundation/DataFolderFixture.h"

namespace sbtest {
namespace {

// The save is a file, so the tests run on the data folder fixture and read back from folder() what
// the game wrote.
class CareerTest : public DataFolderTest {};

TEST_F(CareerTest, TheSaveHoldsTheLevelCoinsAndBestScoreTheRoundsReached) {
  game::RegisterTypes();
  game::LocalPublisherSdk::Default().SetCohortOverride(std::string("Control"));
  ASSERT_EQ(game::LoadGameContent(engine_, SB_CONTENT_DIR), 0);
  // The career needs the meta game: without it SimulateCareer plays no round, as the next test
  // shows.
  game::BuildMainScene(engine_, {.meta = true});
  std::vector<game::SimRound> rounds;
  // Plays two rounds from seed 1 and keeps a copy of each as it is reported, so that they can be
  // checked one by one afterwards.
  const game::CareerSummary career = game::SimulateCareer(
      engine_, 2, 1, {}, [&](const game::SimRound& round) { rounds.push_back(round); });
  ASSERT_EQ(rounds.size(), 2u);
  EXPECT_TRUE(career.played);
  EXPECT_EQ(career.rounds, 2);
  EXPECT_EQ(career.ended, static_cast<int32_t>(std::count_if(
                              rounds.begin(), rounds.end(),
                              [](const game::SimRound& r) { return r.Ended(); })));

  // Running totals to hold against the state recorded after each round. They start at zero, so the
  // career must start from a fresh save. A win followed by a loss, for example, leaves level 1 and
  // the first round's coins after both.
  int64_t won = 0, coins = 0;
  for (const game::SimRound& r : rounds) {
    ASSERT_TRUE(r.Ended()) << game::FormatRound(r);
    ASSERT_TRUE(r.career);
    if (r.outcome == "won") {
      ++won;
      coins += r.coins;
    }
    EXPECT_EQ(r.career->level, won) << "a won round moves the level on, a lost one does not";
    EXPECT_EQ(r.career->coins, coins);
  }
  EXPECT_EQ(rounds[1].level, rounds[0].career->level) << "the next round plays the saved level";
  // Without a win, level and coins would be compared at zero only.
  EXPECT_GT(won, 0) << "level 0, seed 1 is won";

  const engine::Json save = engine::Json::parse(ReadFile(folder() / "SavedData.json"));
  game::AppController* app = game::FindAppController(engine_);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->GetPlayerLevel(), won);
  // The inventory is saved as two parallel lists: value i belongs to key i, hence the size check
  // before indexing.
  const auto& keys = save.at("inventory").at("keys");
  const auto& values = save.at("inventory").at("values");
  ASSERT_EQ(keys.size(), values.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const int type = keys[i].at("type").get<int>();
    const int64_t value = values[i].get<int64_t>();
    if (type == 0) {
      EXPECT_EQ(value, coins);
    } else if (type == 10) {
      EXPECT_EQ(value, 1) << "a won round scores 1";
    } else {
      // Types 0, 10 and 11 are the ones expected in the save; another one fails here.
      EXPECT_EQ(type, 11);
      EXPECT_EQ(value, won);
    }
  }

  // The log holds one JSON object per line. Events other than the two counted are passed over.
  std::istringstream lines(ReadFile(game::AnalyticsLog::FilePath()));
  int starts = 0, finishes = 0;
  for (std::string line; std::getline(lines, line);) {
    const std::string event = engine::Json::parse(line).at("event").get<std::string>();
    starts += event == "sdk_game_started" ? 1 : 0;
    finishes += event == "sdk_game_finished" ? 1 : 0;
  }
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(finishes, 2);
}

TEST_F(CareerTest, ASceneWithoutTheMetaGameHasNoCareerToPlay) {
  game::RegisterTypes();
  ASSERT_EQ(game::LoadGameContent(engine_, SB_CONTENT_DIR), 0);
  game::BuildMainScene(engine_);
  int heard = 0;
  const game::CareerSummary career =
      game::SimulateCareer(engine_, 3, 1, {}, [&](const game::SimRound&) { ++heard; });
  // Three rounds are asked for, yet none is played and the callback is never called.
  EXPECT_FALSE(career.played);
  EXPECT_EQ(career.rounds, 0);
  EXPECT_EQ(heard, 0);
}

// The scene's localisation follows the device's language (or --lang): the first warm-up names
// the player in it, and the name reaches the save with the next write.
TEST_F(CareerTest, TheGameSpeaksTheDevicesLanguageFromTheFirstWarmUp) {
  // Set before the scene is built and stepped, because the player is named at the first warm-up.
  engine::Application::SetLanguageOverride("ja");
  game::RegisterTypes();
  ASSERT_EQ(game::LoadGameContent(engine_, SB_CONTENT_DIR), 0);
  game::BuildMainScene(engine_, {.meta = true});
  Step();
  game::CoreController* core = game::FindCoreController(engine_);
  ASSERT_NE(core, nullptr);
  EXPECT_EQ(core->PlayerName(), "プレイヤー");
  // No round is played here; winning currency is what brings about the write.
  game::FindAppController(engine_)->WinCurrencies(10);
  // Searches the raw text, so it relies on the save having no space after the colon and keeping
  // the name as unescaped UTF-8.
  EXPECT_NE(ReadFile(folder() / "SavedData.json").find("\"playerName\":\"プレイヤー\""),
            std::string::npos);
  // The override is static and outlives the fixture, so Japanese must not stay set for later
  // tests.
  engine::Application::SetLanguageOverride("");
}

}  // namespace
}  // namespace sbtest
