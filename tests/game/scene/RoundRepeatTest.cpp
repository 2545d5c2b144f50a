// A round asked for by its level and seed is the same round every time: played again in the
// same process, heard through the in-memory mixer or not mixed at all, or with a mixer of one
// voice, or with a mixer that stalls so that no sound ever ends. Sounds end when the mixer says
// so, and their objects go back to their pools then; none of that may reach what a runner does.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "engine/app/Engine.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/recast/TileCache.h"
#include "game/round/CoreController.h"
#include "game/round/RankData.h"
#include "game/runners/BridgeCreator.h"
#include "game/runners/Character.h"
#include "game/scene/MainScene.h"
#include "game/services/LocalPublisherSdk.h"
#include "game/services/SFXInstance.h"

namespace sbtest {
namespace {

struct Hearing {
  const char* name;
  engine::AudioOutput output;
  int voices = 32;
  bool stalled = false;  // the mixer holds every sound where it is: none ever ends
};

class RoundRepeatTest : public ::testing::Test {
 protected:
  void TearDown() override {
    engine::AudioSettings::SetOutput(engine::AudioOutput::Memory);
    engine::AudioSettings::SetMaxVoices(32);
    engine::AudioListener::SetPause(false);
  }

  struct Played {
    std::string runners;    // every runner's rank, planks laid, whether it is out, exact place
    std::size_t soundObjects = 0;  // made for the sounds, in use or back in their pools
    std::vector<float> heard;      // the mix, with the in-memory mixer
  };

  // Plays `frames` frames of the round of `level` and `seed` in a new engine, as
  // `stackbridge --level L --seed S` does, and writes down where every runner is then.
  static Played Play(const Hearing& hearing, int64_t level, int32_t seed, int frames) {
    engine::AudioSettings::SetOutput(hearing.output);
    engine::AudioSettings::SetMaxVoices(hearing.voices);
    engine::LogCapture quiet;
    engine::Engine engine;
    game::RegisterTypes();
    game::LocalPublisherSdk::Default().SetCohortOverride(std::string("Control"));
    Played played;
    if (game::LoadGameContent(engine, SB_CONTENT_DIR) != 0) return played;
    game::BuildMainScene(engine);
    if (!game::StartHeadlessRound(engine, level, seed)) return played;
    engine::AudioListener::SetPause(hearing.stalled);  // after the warm-up, which unpauses
    auto& audio = engine.scene().GetOrAddSystem<engine::AudioSystem>();
    audio.StartCapture();
    for (int f = 0; f < frames; ++f) engine.Step(1.0f / 60.0f);
    played.heard = audio.TakeCaptured();
    played.soundObjects = engine.scene().FindObjectsOfType<game::SFXInstance>(true).size();
    std::string& out = played.runners;
    for (const auto& c : game::FindCoreController(engine)->AllCharacters()) {
      if (!c) continue;
      const engine::Vector3 p = c->transform().position();
      out += fmt::format("{} rank {} laid {} {} at ({:a}, {:a}, {:a})\n", c->Name(),
                         c->Rank ? c->Rank->Rank : 0,
                         c->bridgeCreator ? c->bridgeCreator->PlanksLaid() : -1,
                         c->Dead() ? "out" : "in", p.x, p.y, p.z);
    }
    return played;
  }
};

// Far enough into level 0's round for pickups, bridges, burning runners and knock-outs.
constexpr int kFrames = 900;

TEST_F(RoundRepeatTest, TheSameLevelAndSeedPlayAndSoundTheSameAgainInTheSameProcess) {
  const Played first = Play({"mixed in memory", engine::AudioOutput::Memory}, 0, 1, kFrames);
  ASSERT_NE(first.runners.find(" laid "), std::string::npos) << "no round was played";
  const Played again = Play({"mixed in memory", engine::AudioOutput::Memory}, 0, 1, kFrames);
  EXPECT_EQ(again.runners, first.runners);
  // And it sounds the same, sample for sample.
  ASSERT_FALSE(first.heard.empty());
  EXPECT_TRUE(again.heard == first.heard) << "the mixes differ";
}

TEST_F(RoundRepeatTest, WhenSoundsEndChangesNothingARunnerDoes) {
  const Played silent = Play({"not mixed", engine::AudioOutput::Silent}, 0, 1, kFrames);
  ASSERT_NE(silent.runners.find(" laid "), std::string::npos) << "no round was played";
  const Played stalled =
      Play({"a stalled mixer", engine::AudioOutput::Memory, 32, true}, 0, 1, kFrames);
  EXPECT_EQ(stalled.runners, silent.runners);
  EXPECT_GT(stalled.soundObjects, silent.soundObjects)
      << "the sounds' objects lived as long: the check proves nothing";
}

// Navigation tiles come from the process's caches when a course is built again (whole tiles)
// or when tiles hold the same voxels as tiles built before (polygons): the round plays as it
// does with every tile built afresh. Level 2's first section has a turning platform, whose
// tiles every update rebuilds.
TEST_F(RoundRepeatTest, NavigationFromTheProcessCachesPlaysAsFreshBuilds) {
  using engine::detail::TileCache;
  const Hearing silent{"not mixed", engine::AudioOutput::Silent};
  TileCache::EnableAll(false);
  const Played fresh = Play(silent, 2, 1, kFrames);
  TileCache::EnableAll(true);
  ASSERT_NE(fresh.runners.find(" laid "), std::string::npos) << "no round was played";
  TileCache::ClearAll();
  Play(silent, 1, 3, kFrames);  // other sections first: their polygons are in the caches
  EXPECT_EQ(Play(silent, 2, 1, kFrames).runners, fresh.runners);
  const long tileHits = TileCache::Tiles().hits();
  EXPECT_EQ(Play(silent, 2, 1, kFrames).runners, fresh.runners);
  EXPECT_GT(TileCache::Tiles().hits(), tileHits) << "the same course again: tiles come back whole";
  EXPECT_GT(TileCache::Polygons().hits(), 0);
}

}  // namespace
}  // namespace sbtest
