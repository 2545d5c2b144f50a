// The player's sound setting reaches the mixer of the game's scene, at start-up and at each
// change, and the music follows the theme.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSettings.h"
#include "engine/core/Scene.h"
#include "game/meta/AmbianceController.h"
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
    engine::AudioSettings::SetOutput(engine::AudioOutput::Memory);
    DataFolderTest::TearDown();
  }
  float Gain(const char* group) const { return manager->mixer->FindGroup(group)->EffectiveGain(); }

  game::AudioManager* manager = nullptr;
};

TEST_F(GameSoundSettingTest, TheSettingSwitchesMusicAndEffectsInTheMixer) {
  auto settings = game::AppSettings::Instance();
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->audioManager.Get(), manager);
  ASSERT_TRUE(settings->AudioEnabled());
  EXPECT_GT(Gain("SFX"), 0.0f);
  EXPECT_GT(Gain("Music"), 0.0f);
  settings->SetAudioEnabled(false);
  EXPECT_EQ(Gain("SFX"), 0.0f);
  EXPECT_EQ(Gain("Music"), 0.0f);
  settings->SetAudioEnabled(true);
  EXPECT_EQ(Gain("SFX"), 1.0f);
}

TEST_F(GameSoundSettingTest, TheMusicFollowsTheAmbianceGroup) {
  auto* music = engine_.scene().FindObjectOfType<game::GameMusic>(true);
  auto ambiance = game::AmbianceController::Instance();
  ASSERT_NE(music, nullptr);
  ASSERT_TRUE(ambiance);
  Step(2);
  const std::string group = ambiance->CurrentAmbianceGroup();
  ASSERT_FALSE(group.empty()) << "the saved level's theme is applied at its warm-up";
  EXPECT_EQ(music->CurrentTrack(), music->TrackOf(group));
  // Another group's theme: its loop takes over.
  const std::string other = group == "evening" ? "sunny" : "evening";
  ambiance->OnAmbianceGroupChange.Invoke(other);
  EXPECT_EQ(music->CurrentTrack(), music->TrackOf(other));
  EXPECT_TRUE(manager->IsCrossFading());
}

TEST_F(GameSoundSettingTest, EachThemeGroupHasItsLoopAndAChangeCrossFadesToIt) {
  auto* music = engine_.scene().FindObjectOfType<game::GameMusic>(true);
  ASSERT_NE(music, nullptr);
  ASSERT_GE(music->tracks.size(), 2u);
  Step(2);
  ASSERT_GE(music->CurrentTrack(), 0) << "a loop plays from the start";
  Step(static_cast<int>(music->crossFadeDuration * 60.0f) + 3);
  engine::AudioSource& first = *music->tracks[static_cast<std::size_t>(music->CurrentTrack())].source;
  EXPECT_TRUE(first.isPlaying());
  const std::string to = music->tracks[static_cast<std::size_t>(music->CurrentTrack())].group ==
                                 "fantasy"
                             ? "fire"
                             : "fantasy";
  const int next = music->TrackOf(to);
  ASSERT_NE(next, music->CurrentTrack());
  engine::AudioSource& second = *music->tracks[static_cast<std::size_t>(next)].source;
  music->PlayGroup(to);
  EXPECT_EQ(music->CurrentTrack(), next);
  EXPECT_TRUE(manager->IsCrossFading());
  Step(static_cast<int>(music->crossFadeDuration * 60.0f) + 3);
  EXPECT_FALSE(first.isPlaying());
  EXPECT_TRUE(second.isPlaying());
  EXPECT_EQ(second.volume, 1.0f);
  music->PlayGroup(to);  // the same loop: nothing happens
  EXPECT_FALSE(manager->IsCrossFading());
  music->PlayGroup("no such group");  // the default loop
  EXPECT_EQ(music->CurrentTrack(), music->defaultTrack);
}

}  // namespace
}  // namespace sbtest
