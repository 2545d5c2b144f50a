// The player's sound setting reaches the mixer of the game's scene, at start-up and at each
// change, and the music follows the theme.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSettings.h"
#include "engine/core/Scene.h"
#include "game/meta/AppSettings.h"
#include "game/meta/GameMusic.h"
#include "game/scene/MainScene.h"
#include "game/services/AudioManager.h"
#include "game/services/LocalPublisherSdk.h"
#include "tests/game/foundation/DataFolderFixture.h"

namespace sbtest {
namespace {

class GameSoundSettingTest : public DataFolderTest {
 protected:
  // The output is set to silent before the scene is built. A failed ASSERT in here keeps the test
  // body from running, so the tests may use manager and its mixer without checking them again.
  void SetUp() override {
    DataFolderTest::SetUp();
    engine::AudioSettings::SetOutput(engine::AudioOutput::Silent);
    game::RegisterTypes();
    game::LocalPublisherSdk::Default().SetCohortOverride(std::string("Control"));
    ASSERT_EQ(game::LoadGameContent(engine_, SB_CONTENT_DIR), 0);
    game::BuildMainScene(engine_, {.meta = true});
    manager = game::AudioManager::Instance().Get();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->mixer);
  }
  void TearDown() override {
    // The output setting is static and outlives the fixture, so it is put back for the tests that
    // follow in the same process.
    engine::AudioSettings::SetOutput(engine::AudioOutput::Memory);
    DataFolderTest::TearDown();
  }
  // The group must exist in the mixer, as the result of the lookup is dereferenced directly.
  float Gain(const char* group) const { return manager->mixer->FindGroup(group)->EffectiveGain(); }

  // Not owned: fetched anew in SetUp for each test's scene.
  game::AudioManager* manager = nullptr;
};

TEST_F(GameSoundSettingTest, TheSettingSwitchesMusicAndEffectsInTheMixer) {
  auto settings = game::AppSettings::Instance();
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->audioManager.Get(), manager);
  ASSERT_TRUE(settings->AudioEnabled());
  EXPECT_GT(Gain("SFX"), 0.0f);
  EXPECT_GT(Gain("Music"), 0.0f);
  // Switching off must silence both groups completely, so the gain is compared with exactly zero.
  settings->SetAudioEnabled(false);
  EXPECT_EQ(Gain("SFX"), 0.0f);
  EXPECT_EQ(Gain("Music"), 0.0f);
  settings->SetAudioEnabled(true);
  EXPECT_EQ(Gain("SFX"), 1.0f);
}

TEST_F(GameSoundSettingTest, EachThemeGroupHasItsLoopAndAChangeCrossFadesToIt) {
  auto* music = engine_.scene().FindObjectOfType<game::GameMusic>(true);
  ASSERT_NE(music, nullptr);
  ASSERT_GE(music->tracks.size(), 2u);
  Step(2);
  EXPECT_EQ(music->CurrentTrack(), 0) << "a default loop before any theme is known";
  engine::AudioSource& first = *music->tracks[0].source;
  EXPECT_TRUE(first.isPlaying());
  const int evening = music->TrackOf("evening");
  // Index 0 is the loop already playing, so evening needs another track for a cross-fade to
  // happen.
  ASSERT_GT(evening, 0);
  engine::AudioSource& second = *music->tracks[static_cast<std::size_t>(evening)].source;
  music->PlayGroup("evening");
  EXPECT_EQ(music->CurrentTrack(), evening);
  EXPECT_TRUE(manager->IsCrossFading());
  // Turns the fade's seconds into frames at 60 per second, with three to spare: a fade of 1.5
  // would step 93 frames.
  Step(static_cast<int>(music->crossFadeDuration * 60.0f) + 3);
  EXPECT_FALSE(first.isPlaying());
  EXPECT_TRUE(second.isPlaying());
  EXPECT_EQ(second.volume, 1.0f);
  music->PlayGroup("evening");  // the same loop: nothing happens
  EXPECT_FALSE(manager->IsCrossFading());
  music->PlayGroup("no such group");  // the default loop
  EXPECT_EQ(music->CurrentTrack(), music->defaultTrack);
}

}  // namespace
}  // namespace sbtest
