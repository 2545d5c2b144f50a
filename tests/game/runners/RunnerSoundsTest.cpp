// What a runner makes heard and seen: the pickup blip a step higher for each plank on the
// stack (the player's only), the crackle while burning, the splash where it drowns.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSettings.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Scene.h"
#include "game/runners/PlatformPickup.h"
#include "game/runners/RunnerSounds.h"
#include "game/scene/GameAudio.h"
#include "game/services/AudioManager.h"
#include "game/services/FX.h"
#include "game/services/SFXInstance.h"
#include "tests/game/runners/RunnerFixture.h"

namespace sbtest {
namespace {

class RunnerSoundsTest : public RunnerTest {
 protected:
  void SetUp() override {
    engine::AudioSettings::SetOutput(engine::AudioOutput::Silent);
    RunnerTest::SetUp();
    game::BuildGameAudio(engine_.assets());
    // The ears at the origin, where the camera would be.
    root->AddComponent<game::AudioManager>().listener =
        &root->AddComponent<engine::AudioListener>();
    pickup = &scene().CreateGameObject("Pickup").AddComponent<game::PlatformPickup>();
  }
  void TearDown() override { engine::AudioSettings::SetOutput(engine::AudioOutput::Memory); }

  game::Character& Make(const char* prefab, float z, int planks) {
    engine::GameObject* t = engine_.assets().FindPrefab(prefab);
    auto& c = engine::Instantiate(*t->GetComponent<game::Character>(), &root->transform());
    c.transform().SetPosition(engine::Vector3(0.0f, 0.0f, z));
    c.Setup(nullptr);
    c.Go();
    c.bridgeCreator->AddPlatforms(planks);
    return c;
  }
  // The sources of the pickup blips playing under the runner.
  static std::vector<engine::AudioSource*> BlipSources(game::Character& c) {
    std::vector<engine::AudioSource*> sources;
    for (engine::Transform* child : c.transform().children()) {
      if (child->gameObject().name() != "SFX_pickup" || !child->gameObject().activeSelf()) continue;
      sources.push_back(child->gameObject().GetComponent<game::SFXInstance>()->audioSource.Get());
    }
    return sources;
  }
  static std::vector<float> Blips(game::Character& c) {
    std::vector<float> pitches;
    for (engine::AudioSource* s : BlipSources(c)) pitches.push_back(s->pitch);
    return pitches;
  }

  game::PlatformPickup* pickup = nullptr;
};

TEST_F(RunnerSoundsTest, ThePickupBlipRisesAStepWithEachPlankOnTheStack) {
  game::Character& player = Make("Runner_Player", 0.0f, 0);
  struct Case {
    int stack;
    int semitones;
  };
  // The major scale from the first plank, held two octaves up past the fifteenth.
  for (const Case& c : {Case{1, 0}, Case{3, 4}, Case{8, 12}, Case{15, 24}, Case{40, 24}}) {
    player.bridgeCreator->inventory->Clear();
    player.bridgeCreator->AddPlatforms(c.stack);
    player.bridgeCreator->onPickPlateform.Invoke(*pickup);
    const std::vector<float> blips = Blips(player);
    ASSERT_FALSE(blips.empty()) << c.stack;
    EXPECT_FLOAT_EQ(blips.back(), std::pow(1.06f, static_cast<float>(c.semitones))) << c.stack;
    Step(20);  // the blips end and go back to their pool
  }
  EXPECT_TRUE(Blips(player).empty());

}

// A runner of the field is heard picking up beside the camera, from where it is, quieter and
// less important than the player's own blip; far off it is not heard at all.
TEST_F(RunnerSoundsTest, TheFieldsPickupsAreHeardNearTheCameraOnly) {
  game::Character& player = Make("Runner_Player", 0.0f, 0);
  game::Character& near = Make("Runner_AI", 5.0f, 3);
  game::Character& far = Make("Runner_AI", 60.0f, 3);
  player.bridgeCreator->onPickPlateform.Invoke(*pickup);
  near.bridgeCreator->onPickPlateform.Invoke(*pickup);
  far.bridgeCreator->onPickPlateform.Invoke(*pickup);
  const auto mine = BlipSources(player);
  const auto theirs = BlipSources(near);
  ASSERT_EQ(mine.size(), 1u);
  ASSERT_EQ(theirs.size(), 1u) << "a runner beside the camera is heard";
  EXPECT_TRUE(BlipSources(far).empty()) << "one far off is not";
  EXPECT_EQ(mine[0]->spatialBlend, 0.0f);
  EXPECT_EQ(theirs[0]->spatialBlend, 1.0f) << "heard from where it picks up";
  EXPECT_LT(theirs[0]->volume, mine[0]->volume);
  EXPECT_GT(theirs[0]->priority, mine[0]->priority) << "it gives way to the player's sounds";
  EXPECT_FLOAT_EQ(theirs[0]->pitch, std::pow(1.06f, 4.0f)) << "three planks on the stack: two steps up the scale";
}

TEST_F(RunnerSoundsTest, FlamesCrackleExactlyWhileTheRunnerBurns) {
  Ground(-10.0f, 30.0f);
  // Off a bridge a fire only dies down below the stop ratio: here it never does.
  coreDef->player.fireStopAtSpeedRatio = coreDef->playerAbTestBoostOnBridge.fireStopAtSpeedRatio =
      0.5f;
  game::Character& c = Make("Runner_AI", 0.0f, 0);
  auto* sounds = c.GetComponent<game::RunnerSounds>();
  ASSERT_NE(sounds, nullptr);
  ASSERT_TRUE(sounds->crackle);
  Step(2);
  EXPECT_FALSE(sounds->crackle->isPlaying());
  c.ToggleFire(true);
  Step(1);
  EXPECT_TRUE(sounds->crackle->isPlaying());
  EXPECT_TRUE(sounds->crackle->loop);
  c.ToggleFire(false);
  Step(1);
  EXPECT_FALSE(sounds->crackle->isPlaying());
}

TEST_F(RunnerSoundsTest, ADrownedRunnerSplashesWhereItFell) {
  DeathVolume();
  game::Character& c = Make("Runner_AI", 0.0f, 0);
  c.transform().SetPosition(engine::Vector3(2.0f, 0.0f, 0.0f));  // over nothing at all
  for (int i = 0; i < 180 && !c.Dead(); ++i) Step();
  ASSERT_TRUE(c.Dead());
  game::FX* splash = nullptr;
  for (game::FX* fx : scene().FindObjectsOfType<game::FX>(false)) {
    if (fx->gameObject().name().rfind("Fx_Splash", 0) == 0) splash = fx;
  }
  ASSERT_NE(splash, nullptr);
  EXPECT_NEAR(splash->transform().position().x, 2.0f, 1e-3f);
  EXPECT_TRUE(splash->particles->isPlaying());
  ASSERT_NE(splash->SfxInstance(), nullptr);
  EXPECT_EQ(splash->SfxInstance()->gameObject().name(), "SFX_splash");
}

}  // namespace
}  // namespace sbtest
