// Whole rounds played by the simulation: outcomes, the ranking it reports, stuck runners.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioSettings.h"
#include "engine/core/Log.h"
#include "game/scene/MainScene.h"
#include "game/scene/RoundSim.h"
#include "game/scene/TestSection.h"
#include "game/services/LocalPublisherSdk.h"
#include "tests/game/round/RoundTestFixture.h"

namespace sbtest {
namespace {

class RoundSimTest : public RoundTest {};

TEST_F(RoundSimTest, AFlatCourseIsWonAndEveryRunnerIsRanked) {
  AddSection("Flat", 1, 30, {Piece("ground", 0, 30)});
  BuildScene();
  const game::SimRound r = game::SimulateRound(engine_, 0, 7, {});
  EXPECT_EQ(r.outcome, "won");
  EXPECT_TRUE(r.Ended());
  EXPECT_EQ(r.seed, 7);
  EXPECT_GT(r.frames, 180u) << "the countdown and the race";
  EXPECT_GT(r.raceTime, 0.0f);
  EXPECT_LT(r.raceTime, 20.0f);
  ASSERT_EQ(r.runners.size(), core->AllCharacters().size());
  int players = 0;
  for (std::size_t i = 0; i < r.runners.size(); ++i) {
    EXPECT_EQ(r.runners[i].rank, static_cast<int32_t>(i) + 1) << "listed by rank";
    EXPECT_FALSE(r.runners[i].stuck) << r.runners[i].name;
    players += r.runners[i].player ? 1 : 0;
  }
  EXPECT_EQ(players, 1);
  EXPECT_EQ(r.coins, coreDef->GetRankSpec(core->GetPlayerRank()).coins);
}

// Runners that cannot run (no forward speed) get no nearer the finish: the round runs out of
// time and every runner is reported stuck from the start, where it stood.
TEST_F(RoundSimTest, RunnersThatMakeNoProgressAreStuckAndTheRoundIsUnfinished) {
  AddSection("Flat", 1, 30, {Piece("ground", 0, 30)});
  coreDef->player.forwardSpeed = coreDef->playerAbTestBoostOnBridge.forwardSpeed = 0.0f;
  BuildScene();
  game::SimSettings settings;
  settings.maxGameTime = 25.0f;
  const game::SimRound r = game::SimulateRound(engine_, 0, 3, settings);
  EXPECT_EQ(r.outcome, "unfinished");
  EXPECT_FALSE(r.Ended());
  EXPECT_NEAR(r.raceTime, 25.0f, 0.05f);
  // Given up at the bound with one line that says so and where the player stood.
  EXPECT_TRUE(log_.ContainsSubstring(
      engine::LogLevel::Warning, "level 0 seed 3 (Flat(Clone)): the race still runs after 25 s"))
      << "warnings: " << log_.Count(engine::LogLevel::Warning);
  ASSERT_FALSE(r.runners.empty());
  EXPECT_EQ(r.StuckCount(), static_cast<int>(r.runners.size()));
  for (const game::SimRunner& s : r.runners) {
    EXPECT_NEAR(s.stuckAt, 0.0f, 0.05f) << s.name;
    EXPECT_LT(s.stuckPosition.z, 0.5f) << s.name << " stood at the start";
  }
  const auto json = nlohmann::json::parse(game::RoundsToJson({r}));
  ASSERT_EQ(json.size(), 1u);
  EXPECT_EQ(json[0]["outcome"], "unfinished");
  EXPECT_EQ(json[0]["stuck"], r.StuckCount());
  EXPECT_TRUE(json[0]["ranking"][0]["stuck"].get<bool>());
  EXPECT_TRUE(json[0]["ranking"][0].contains("stuckPosition"));
}

// A long run writes its JSON round by round: the same text as the whole array at the end, so a
// soak of thousands of rounds keeps none of them in memory, and a killed one keeps every round
// that ended.
TEST(RoundsJsonWriterTest, WritesTheSameTextAsTheWholeArrayRoundByRound) {
  std::vector<game::SimRound> rounds(2);
  rounds[0].seed = 4;
  rounds[0].outcome = "won";
  rounds[0].runners.resize(2);
  rounds[0].runners[1].stuck = true;
  rounds[1].seed = 5;
  rounds[1].outcome = "unfinished";
  for (std::size_t n : {0u, 1u, 2u}) {
    SCOPED_TRACE(n);
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = ::open_memstream(&text, &size);
    ASSERT_NE(out, nullptr);
    game::RoundsJsonWriter writer(out);
    for (std::size_t i = 0; i < n; ++i) writer.Add(rounds[i]);
    writer.Finish();
    std::fclose(out);
    const std::vector<game::SimRound> written(rounds.begin(), rounds.begin() + n);
    EXPECT_EQ(std::string(text, size), game::RoundsToJson(written) + "\n");
    std::free(text);
  }
}

// The shipped sections, played whole: every round ends and no runner is held anywhere. (The
// full check runs `stackbridge sim --level L --rounds 20` per section.)
class ShippedRoundsTest : public EngineTest, public testing::WithParamInterface<int> {};

TEST_P(ShippedRoundsTest, EndWithoutStuckRunners) {
  game::RegisterTypes();
  game::LocalPublisherSdk::Default().SetCohortOverride(std::string("Control"));
  ASSERT_EQ(game::LoadGameContent(engine_, SB_CONTENT_DIR), 0);
  game::BuildMainScene(engine_);
  for (int32_t seed : {1, 2}) {
    const game::SimRound r = game::SimulateRound(engine_, GetParam(), seed, {});
    EXPECT_TRUE(r.Ended()) << game::FormatRound(r);
    EXPECT_EQ(r.StuckCount(), 0) << game::FormatRound(r);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedRoundsTest, testing::Values(0, 1, 2));

// A headless round loads only what a result needs: the window, sound and font libraries (and
// the dozens of libraries they pull in) are loaded at their first call, which it never makes.
// The engine is made as `stackbridge sim` makes it, with the silent sound output.
TEST(HeadlessLibrariesTest, ARoundLoadsNoWindowSoundOrFontLibrary) {
  engine::LogCapture log;
  const engine::AudioOutput output = engine::AudioSettings::output();
  engine::AudioSettings::SetOutput(engine::AudioOutput::Silent);
  struct Restore {
    engine::AudioOutput output;
    ~Restore() { engine::AudioSettings::SetOutput(output); }
  } restore{output};
  engine::EngineConfig config;
  config.render = false;
  engine::Engine engine(config);
  game::RegisterTypes();
  game::LocalPublisherSdk::Default().SetCohortOverride(std::string("Control"));
  ASSERT_EQ(game::LoadGameContent(engine, SB_CONTENT_DIR), 0);
  game::BuildMainScene(engine);
  EXPECT_TRUE(game::SimulateRound(engine, 1, 1, {}).Ended());
  std::ifstream maps("/proc/self/maps");
  ASSERT_TRUE(maps.is_open());
  const std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
  ASSERT_NE(mapped.find("libstdc++"), std::string::npos) << "the list of mapped files is read";
  for (const char* library : {"libSDL2", "libopenal", "libfreetype", "libX11", "libpulse"}) {
    EXPECT_EQ(mapped.find(library), std::string::npos) << library << " is mapped";
  }
}

// Seeds of level 3 whose jump pad was placed on the player's start slot: the pad threw the
// player off the back of the course during the countdown, and the round never ended.
class ShippedSeedsTest : public EngineTest {};

TEST_F(ShippedSeedsTest, NoJumpPadOnAStartSlotThrowsThePlayerOffBeforeTheStart) {
  game::RegisterTypes();
  game::LocalPublisherSdk::Default().SetCohortOverride(std::string("Control"));
  ASSERT_EQ(game::LoadGameContent(engine_, SB_CONTENT_DIR), 0);
  game::BuildMainScene(engine_);
  for (int32_t seed : {1033, 2746}) {
    const game::SimRound r = game::SimulateRound(engine_, 3, seed, {});
    EXPECT_TRUE(r.Ended()) << game::FormatRound(r);
    for (const game::SimRunner& runner : r.runners) {
      // Far below the course only a runner that died there may be.
      if (runner.deathTime < 0.0f) {
        EXPECT_GT(runner.endPosition.y, -20.0f) << runner.name;
      }
      EXPECT_FALSE(runner.player && runner.deathTime >= 0.0f && runner.deathTime < 0.5f)
          << "the player was lost at the start " << game::FormatRound(r);
    }
  }
}

// A round played after a game over in the same scene starts like a fresh one: nobody falls from
// a start slot during the countdown and the race is not over before it begins.
TEST_F(ShippedSeedsTest, ARoundAfterAGameOverStartsClean) {
  game::RegisterTypes();
  game::LocalPublisherSdk::Default().SetCohortOverride(std::string("Control"));
  ASSERT_EQ(game::LoadGameContent(engine_, SB_CONTENT_DIR), 0);
  game::BuildMainScene(engine_);
  std::string error;
  ASSERT_TRUE(game::TestSection(engine_, "Section_Strait", error)) << error;
  const game::SimRound lost = game::SimulateRound(engine_, 9, 3, {});
  ASSERT_EQ(lost.outcome, "game over") << game::FormatRound(lost);
  // The lost course goes whole: nothing on it spawns while it waits for the end of the frame
  // to be destroyed, so no pooled effect or sound is destroyed with it.
  engine::LogCapture log;
  for (int32_t seed : {1, 2}) {
    ASSERT_TRUE(game::TestSection(engine_, "Section_Archipelago", error)) << error;
    const game::SimRound r = game::SimulateRound(engine_, 18, seed, {});
    EXPECT_GT(r.raceTime, 5.0f) << game::FormatRound(r);
    for (const game::SimRunner& runner : r.runners) {
      if (runner.deathTime < 0.0f) {
        EXPECT_GT(runner.endPosition.y, -20.0f) << runner.name;
      }
    }
  }
  EXPECT_FALSE(log.ContainsSubstring(engine::LogLevel::Warning, "destroyed whereas not ready"));
}

}  // namespace
}  // namespace sbtest
