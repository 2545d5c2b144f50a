/*
 * Checks which lines reach the analytics log when rounds are won, lost, revived or chained in a
 * tournament, and when a rewarded video is skipped. Tests invoke events on a fake round, and the
 * fake SDK writes its own calls to the same log, so one file shows the order of both. The file is
 * then read back without its clock and session and compared line by line. Most tests note the line
 * count first, which leaves the start-up lines out of the comparison.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "game/meta/AnalyticsController.h"
#include "game/meta/AppController.h"
#include "game/meta/MetaTypes.h"
#include "game/meta/SavedDataController.h"
#include "game/services/AnalyticsLog.h"
#include "game/services/PublisherSdk.h"
#include "tests/game/foundation/DataFolderFixture.h"
#include "tests/game/meta/FakeCoreGame.h"

namespace {
namespace fs = std::filesystem;

// Skips every rewarded video, at once.
class SkippingSdk : public game::IPublisherSdk {
 public:
  std::string GetABTestCohort() override { return ""; }
  std::vector<std::string> GetABTestCohorts() override { return {}; }
  void SetABTestCohort(const std::string&) override {}
  void GameStarted(const std::string& level) override {
    // Writing to the shared log makes the order of SDK calls and controller lines visible to the
    // tests.
    game::AnalyticsLog::Write("sdk_game_started", {{"level", level}});
  }
  void GameFinished(bool completed, double score, const std::string& level) override {
    game::AnalyticsLog::Write("sdk_game_finished",
                              {{"completed", completed}, {"score", score}, {"level", level}});
  }
};

class AnalyticsTest : public sbtest::DataFolderTest {
 protected:
  void SetUp() override {
    game::RegisterMetaTypes();
    game::PublisherSdk::Install(&sdk);
    core = &scene().CreateGameObject("Round").AddComponent<sbtest::FakeCoreGame>();
    engine::GameObject& meta = scene().CreateGameObject("Meta");
    // The components refer to one another, so the object wakes only after every reference is set.
    meta.SetActive(false);
    auto& saves = meta.AddComponent<game::SavedDataController>();
    app = &meta.AddComponent<game::AppController>();
    app->coreGame = core;
    app->savedDataController = &saves;
    meta.AddComponent<game::AnalyticsController>().app = app;
    meta.SetActive(true);
    // Runs the first frame, so the start-up lines are in the log before the test body begins.
    Step();
  }
  // The installed pointer leads to a member of this fixture and must be cleared before that member
  // is destroyed.
  void TearDown() override { game::PublisherSdk::Install(nullptr); }

  // Each line without its clock and session: "event key=value ...".
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    std::istringstream in(ReadFile(game::AnalyticsLog::FilePath()));
    for (std::string line; std::getline(in, line);) {
      const engine::Json j = engine::Json::parse(line);
      EXPECT_TRUE(j.at("time").is_string());
      EXPECT_EQ(j.at("session"), game::AnalyticsLog::SessionId());
      std::string text = j.at("event").get<std::string>();
      // Keys come back in the order they were written, and the expected lines rely on it: score
      // stands before level.
      for (const auto& [key, value] : j.items()) {
        if (key == "time" || key == "session" || key == "event") continue;
        // Strings are added bare and other values in their JSON form, so a floating score reads
        // 2.0 and a whole one reads 2.
        text += " " + key + "=" + (value.is_string() ? value.get<std::string>() : value.dump());
      }
      out.push_back(text);
    }
    return out;
  }
  std::vector<std::string> LinesFrom(std::size_t first) const {
    const std::vector<std::string> all = Lines();
    // The offset is capped at the number of lines, so one past the end gives an empty list instead
    // of an invalid range.
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(first, all.size())), all.end()};
  }

  SkippingSdk sdk;
  sbtest::FakeCoreGame* core = nullptr;
  game::AppController* app = nullptr;
};

TEST_F(AnalyticsTest, AWonFirstRoundIsReportedAsLevelOne) {
  app->Go();
  // The rank shows up twice in the expected lines, as the score and in the win_rank id. The level
  // index counts from 0, so an untouched round is level_1.
  core->rank = 2;
  core->multiplier = 3;
  core->onGameWon.Invoke();
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "build build=0.1",
                         "design id=AppStart",
                         "sdk_game_started level=level_1",
                         "progression status=start progression=game",
                         "sdk_game_finished completed=true score=2.0 level=level_1",
                         "progression status=complete progression=game score=2",
                         "progression status=complete progression=win_rank_2",
                         "design id=win_multiplier_3",
                     }));
}

TEST_F(AnalyticsTest, ARoundFinishesOnceWhateverHappensAfterItsFirstEnd) {
  const std::size_t start = Lines().size();
  core->level = 4;
  app->Go();
  core->rank = 5;
  // The first end decides the outcome: a failure with score 5. The revive and the second death add
  // no lines.
  core->onGameOver.Invoke();
  core->onRevive.Invoke();
  core->onGameOver.Invoke();  // died again after the revive
  core->rank = 1;
  // The late win still reports its rank and multiplier, but no second finish. No multiplier was
  // set, so the id ends in "none".
  core->onGameWon.Invoke();  // or won after all: no second finish, nothing multiplied
  EXPECT_EQ(LinesFrom(start), (std::vector<std::string>{
                                  "sdk_game_started level=level_5",
                                  "progression status=start progression=game",
                                  "sdk_game_finished completed=false score=5.0 level=level_5",
                                  "progression status=fail progression=game score=5",
                                  "progression status=complete progression=win_rank_1",
                                  "design id=win_multiplier_none",
                              }));
}

TEST_F(AnalyticsTest, ATournamentReportsOneFinishForItsLastRound) {
  const std::size_t start = Lines().size();
  app->Go();
  core->onTournamentRoundWon.Invoke();
  app->StartNextRound();
  core->onGameWon.Invoke();
  std::size_t starts = 0, finishes = 0;
  for (const std::string& line : LinesFrom(start)) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    starts += line.rfind("sdk_game_started", 0) == 0 ? 1 : 0;
    finishes += line.rfind("sdk_game_finished", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(starts, 2u);
  EXPECT_EQ(finishes, 1u);
}

TEST_F(AnalyticsTest, ASkippedRewardedVideoReportsOnlyItsClick) {
  const std::size_t start = Lines().size();
  bool earned = true;
  // The fake leaves this call to the interface's default. The answer is expected before the call
  // returns, which is why the flag can be checked on the next line.
  app->ShowRewardedVideo("multiplyCoins", [&](bool ok) { earned = ok; });
  EXPECT_FALSE(earned);
  EXPECT_EQ(LinesFrom(start),
            std::vector<std::string>{"design id=rewarded_video_multiplyCoins_clicked"});
}

TEST_F(AnalyticsTest, AFullFileIsMovedAsideBeforeTheNextLine) {
  const fs::path file = game::AnalyticsLog::FilePath();
  {
    // The inner scope closes the stream, so the file has its full size on disk before the next
    // write looks at it. A file of exactly kMaxBytes already counts as full.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << std::string(game::AnalyticsLog::kMaxBytes, 'x');
  }
  game::AnalyticsLog::Write("design", {{"id", "AppStart"}});
  fs::path previous = file;
  previous += ".1";
  EXPECT_EQ(fs::file_size(previous), game::AnalyticsLog::kMaxBytes);
  // The new file must hold the fresh line alone, since the filler moved to the ".1" file with the
  // rest.
  EXPECT_EQ(Lines(), std::vector<std::string>{"design id=AppStart"});
}

}  // namespace
