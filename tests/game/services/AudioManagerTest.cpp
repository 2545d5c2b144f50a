// The audio manager's switches (mixer parameters, listener) and its music: play, stop and
// the cross-fade, including its ends and interruptions.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/services/AudioManager.h"
#include "tests/support/EngineFixture.h"

namespace {

using game::AudioManager;

// Builds a mixer with one group for music and one for effects, a manager wired to them, and three
// looping tracks A, B and C that start only when the manager plays them.
class AudioManagerTest : public sbtest::EngineTest {
 protected:
  void SetUp() override {
    // The output is a setting shared by the whole test program, so TearDown has to set it again
    // for the tests that follow.
    engine::AudioSettings::SetOutput(engine::AudioOutput::Silent);
    // 48000 samples at 48000 Hz make one second of sound. The sources loop it, so a track that is
    // found stopped was stopped by the manager and didn't just run out.
    clip_ = engine::AudioClip::Create("loop", 1, 48000, std::vector<float>(48000, 0.1f));
    mixer_ = std::make_unique<engine::AudioMixer>("Mixer");
    music_ = &mixer_->CreateGroup("Music");
    sfx_ = &mixer_->CreateGroup("SFX");
    // The switch test reads the volumes back under these two names, so they have to match the ones
    // the manager writes to.
    mixer_->ExposeParameter("MusicVolume", *music_);
    mixer_->ExposeParameter("SFXVolume", *sfx_);
    auto& ears = scene().CreateGameObject("Ears").AddComponent<engine::AudioListener>();
    engine::GameObject& go = scene().CreateGameObject("Audio");
    // Kept inactive while its fields are set, so the manager wakes with its mixer and listener
    // already in place.
    go.SetActive(false);
    manager_ = &go.AddComponent<AudioManager>();
    manager_->mixer = mixer_.get();
    manager_->listener = &ears;
    go.SetActive(true);
    for (const char* name : {"A", "B", "C"}) {
      auto& source = scene().CreateGameObject(name).AddComponent<engine::AudioSource>();
      source.clip = clip_.get();
      source.loop = true;
      source.playOnAwake = false;
      source.outputAudioMixerGroup = music_;
      tracks_.push_back(&source);
    }
  }
  void TearDown() override { engine::AudioSettings::SetOutput(engine::AudioOutput::Memory); }

  // 'A' is index 0 and 'C' index 2; at() throws for any other letter. A case whose current is 0
  // has no track, so that value has to be tested before it is passed here.
  engine::AudioSource& Track(char name) {
    return *tracks_.at(static_cast<std::size_t>(name - 'A'));
  }

  std::unique_ptr<engine::AudioClip> clip_;
  std::unique_ptr<engine::AudioMixer> mixer_;
  engine::AudioMixerGroup* music_ = nullptr;
  engine::AudioMixerGroup* sfx_ = nullptr;
  AudioManager* manager_ = nullptr;
  std::vector<engine::AudioSource*> tracks_;
};

TEST_F(AudioManagerTest, SwitchesAreMixerParametersAndTheListener) {
  // The false is the effects switch: the checks below find the effects at the mixer's floor and
  // the music at 0 dB, which is a gain of 1.
  manager_->Setup(true, false, true);
  float db = 0.0f;
  ASSERT_TRUE(mixer_->GetFloat("SFXVolume", db));
  EXPECT_LE(db, engine::AudioMixer::kMinDb);
  EXPECT_EQ(sfx_->EffectiveGain(), 0.0f);  // silence, not a whisper
  ASSERT_TRUE(mixer_->GetFloat("MusicVolume", db));
  EXPECT_EQ(db, 0.0f);
  EXPECT_EQ(music_->EffectiveGain(), 1.0f);
  manager_->SetSFXEnabled(true);
  EXPECT_EQ(sfx_->EffectiveGain(), 1.0f);
  manager_->SetMasterEnabled(false);
  EXPECT_FALSE(manager_->listener->enabled());
  manager_->SetMasterEnabled(true);
  EXPECT_TRUE(manager_->listener->enabled());
}

TEST_F(AudioManagerTest, PlayMusicReplacesTheCurrentAtFullVolume) {
  // A volume other than 1 to begin with, so the check below shows that PlayMusic sets it and
  // doesn't merely leave it alone.
  Track('A').volume = 0.3f;
  manager_->PlayMusic(Track('A'));
  EXPECT_TRUE(Track('A').isPlaying());
  EXPECT_EQ(Track('A').volume, 1.0f);
  manager_->PlayMusic(Track('B'));
  EXPECT_FALSE(Track('A').isPlaying());
  EXPECT_TRUE(Track('B').isPlaying());
  EXPECT_EQ(manager_->currentMusicSource.Get(), &Track('B'));
  manager_->StopCurrentMusic();
  EXPECT_FALSE(Track('B').isPlaying());
  EXPECT_FALSE(manager_->currentMusicSource.IsSet());
}

// What a cross-fade leaves behind. `current`: the music before it (0 for none); `interrupt`:
// what happens `interruptAfter` frames in (0 for nothing): 'C' cross-fades on to C, 'P'
// plays C outright, 'S' stops the fade.
struct FadeCase {
  const char* name;
  char current;
  char to;
  float duration;
  char interrupt;
  int interruptAfter;
  std::string playingAfter;  // the tracks playing at the end
  char currentAfter;
};

class CrossFadeTable : public AudioManagerTest, public ::testing::WithParamInterface<FadeCase> {};

// Runs one row of the table: starts the old music if there is any, cross-fades, interrupts the
// fade if the row says so, then waits past the end and checks which tracks play, which one is
// current and that its volume is exactly 1.
TEST_P(CrossFadeTable, EndsWithTheNewMusicAtFullVolumeAndTheOldStopped) {
  const FadeCase& c = GetParam();
  if (c.current != 0) manager_->PlayMusic(Track(c.current));
  Step();
  manager_->CrossFadeMusic(Track(c.to), c.duration);
  EXPECT_EQ(manager_->currentMusicSource.Get(), &Track(c.to)) << "the new music is current at once";
  // Two kinds of row have no fade under way at this point: a zero duration is over within the
  // call, and a fade to the music already playing does nothing.
  if (c.duration > 0.0f && c.current != c.to) {
    // Under way: the new track starts from silence, the old one (if any) still sounds.
    EXPECT_LT(Track(c.to).volume, 1.0f);
    if (c.current != 0) {
      EXPECT_TRUE(Track(c.current).isPlaying());
    }
  }
  if (c.interrupt != 0) {
    Step(c.interruptAfter);
    // At 60 frames a second a fade of 0.5 s takes 30 frames, so 10 frames in it still runs. A
    // shorter duration in the table could end first and leave nothing to interrupt.
    ASSERT_TRUE(manager_->IsCrossFading());
    // Taken before the interruption, which replaces or clears the outgoing track. In the row where
    // C interrupts A to B it is A that has to stop at once, while B becomes the one fading out.
    engine::AudioSource* outgoing = manager_->FadingOutMusic();
    switch (c.interrupt) {
      case 'C': manager_->CrossFadeMusic(Track('C'), c.duration); break;
      case 'P': manager_->PlayMusic(Track('C')); break;
      default: manager_->StopCrossFade(); break;
    }
    if (outgoing != nullptr) {
      EXPECT_FALSE(outgoing->isPlaying()) << "the interrupted fade's outgoing track is stopped";
    }
  }
  // The whole duration again plus three spare frames: 33 for 0.5 s, 3 for a zero duration. It is
  // counted from the interruption, so a second fade has time to finish too.
  Step(static_cast<int>(c.duration * 60.0f) + 3);
  EXPECT_FALSE(manager_->IsCrossFading());
  for (char t : std::string("ABC")) {
    const bool playing = c.playingAfter.find(t) != std::string::npos;
    EXPECT_EQ(Track(t).isPlaying(), playing) << "track " << t;
  }
  EXPECT_EQ(manager_->currentMusicSource.Get(), &Track(c.currentAfter));
  // Holds for the stopped fade as well: B is cut off a third of the way in and still has to end at
  // full volume, not at the level it had reached.
  EXPECT_EQ(Track(c.currentAfter).volume, 1.0f) << "exactly full volume";
}

INSTANTIATE_TEST_SUITE_P(
    AudioManager, CrossFadeTable,
    ::testing::Values(FadeCase{"Fade", 'A', 'B', 0.5f, 0, 0, "B", 'B'},
                      FadeCase{"ZeroDuration", 'A', 'B', 0.0f, 0, 0, "B", 'B'},
                      FadeCase{"NoCurrentOnlyFadesIn", 0, 'B', 0.5f, 0, 0, "B", 'B'},
                      FadeCase{"ToThePlayingMusicDoesNothing", 'A', 'A', 0.5f, 0, 0, "A", 'A'},
                      FadeCase{"InterruptedByAnotherFade", 'A', 'B', 0.5f, 'C', 10, "C", 'C'},
                      FadeCase{"InterruptedByPlayMusic", 'A', 'B', 0.5f, 'P', 10, "C", 'C'},
                      FadeCase{"Stopped", 'A', 'B', 0.5f, 'S', 10, "B", 'B'}),
    [](const ::testing::TestParamInfo<FadeCase>& p) { return std::string(p.param.name); });

TEST_F(AudioManagerTest, ZeroDurationStopsThePreviousInItsFirstStep) {
  manager_->PlayMusic(Track('A'));
  manager_->CrossFadeMusic(Track('B'), 0.0f);
  // Before any frame: the fade's first step already ran.
  EXPECT_FALSE(Track('A').isPlaying());
  EXPECT_EQ(Track('B').volume, 1.0f);
  EXPECT_FALSE(manager_->IsCrossFading());
}

TEST_F(AudioManagerTest, FadeMovesBothVolumesOverTheDuration) {
  manager_->PlayMusic(Track('A'));
  manager_->CrossFadeMusic(Track('B'), 1.0f);
  Step(30);  // about half way
  // Half way through one second both volumes are near 0.5. The tolerance of 0.05 is worth three
  // frames, so the exact frame on which the fade takes its first step doesn't matter.
  EXPECT_NEAR(Track('A').volume, 0.5f, 0.05f);
  EXPECT_NEAR(Track('B').volume, 0.5f, 0.05f);
  EXPECT_TRUE(Track('A').isPlaying());
}

TEST_F(AudioManagerTest, AnInterruptedFadeGoesOnFromWhereTheMusicWas) {
  manager_->PlayMusic(Track('A'));
  manager_->CrossFadeMusic(Track('B'), 1.0f);
  // 45 of 60 frames bring B to about 0.75. One frame of a fade that started again from full volume
  // would put it near 0.98, which the check on the reached volume catches.
  Step(45);
  const float reached = Track('B').volume;
  ASSERT_GT(reached, 0.5f);
  manager_->CrossFadeMusic(Track('C'), 1.0f);
  Step(1);
  // B fades out from where it had got to, with no jump back up to full volume.
  EXPECT_LE(Track('B').volume, reached);
  EXPECT_TRUE(Track('B').isPlaying());
}

}  // namespace
