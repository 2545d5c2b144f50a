// What the in-memory mixer hears: volumes, mixer groups, the listener, positions.
#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/math/Quat.h"
#include "tests/engine/audio/AudioTestUtil.h"

namespace {
using engine::AudioListener;
using engine::AudioMixer;
using sbtest::MeanLevel;

class AudioMixTest : public sbtest::AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    sfx_ = &mixer_.CreateGroup("SFX");
    music_ = &mixer_.CreateGroup("Music");
    ASSERT_TRUE(mixer_.ExposeParameter("SFXVolume", *sfx_));
    ASSERT_TRUE(mixer_.ExposeParameter("MusicVolume", *music_));
    ASSERT_TRUE(mixer_.ExposeParameter("MasterVolume", mixer_.master()));
    one_ = &Keep(sbtest::ConstantClip("one", 1.0f, 0.25f));
  }
  AudioMixer mixer_{"Mixer"};
  engine::AudioMixerGroup* sfx_ = nullptr;
  engine::AudioMixerGroup* music_ = nullptr;
  engine::AudioClip* one_ = nullptr;
};

TEST_F(AudioMixTest, SourceVolumeAndGroupDecibelsSetTheMixedAmplitude) {
  struct Case {
    float volume;
    float groupDb;
    float masterDb;
    float expected;
  };
  const Case cases[] = {
      {0.5f, -6.0f, 0.0f, 0.5f * 0.501187f},  // the -6 dB of a mixer is a gain of 0.501
      {1.0f, 0.0f, 0.0f, 1.0f},
      {0.25f, 6.0f, -6.0f, 0.25f},  // a group's gain is its own times its parents'
      {1.0f, -80.0f, 0.0f, 0.0f},   // -80 dB is silence, not a tiny gain
      {1.0f, -100.0f, 0.0f, 0.0f},  // below the range: still silence
  };
  auto& source = Source("Sfx", one_, /*loop=*/true);
  source.outputAudioMixerGroup = sfx_;
  source.Play();
  for (const Case& c : cases) {
    source.volume = c.volume;
    mixer_.SetFloat("SFXVolume", c.groupDb);
    mixer_.SetFloat("MasterVolume", c.masterDb);
    Step();  // gains glide to a new value over a few milliseconds in OpenAL
    const auto heard = Heard(3);
    const auto level = MeanLevel(heard, 0, heard.size() / 2);
    EXPECT_NEAR(level.left, c.expected, 1e-3f) << c.volume << " at " << c.groupDb << " dB";
    EXPECT_NEAR(level.right, c.expected, 1e-3f) << c.volume << " at " << c.groupDb << " dB";
  }
  float db = 0.0f;
  ASSERT_TRUE(mixer_.GetFloat("SFXVolume", db));
  EXPECT_EQ(db, -80.0f) << "clamped to the mixer's range";
}

TEST_F(AudioMixTest, SilentGroupMutesOnlyItsOwnSources) {
  auto& music = Source("Music", &Keep(sbtest::ConstantClip("m", 0.25f, 0.5f)), true);
  music.outputAudioMixerGroup = music_;
  auto& sfx = Source("Sfx", one_, true);
  sfx.outputAudioMixerGroup = sfx_;
  sfx.volume = 0.5f;
  music.Play();
  sfx.Play();
  EXPECT_TRUE(mixer_.SetFloat("MusicVolume", -80.0f));
  Step();
  auto heard = Heard(3);
  EXPECT_NEAR(MeanLevel(heard, 0, heard.size() / 2).left, 0.5f, 1e-3f);
  EXPECT_TRUE(music.isPlaying()) << "a silent group keeps its sources running";
  mixer_.SetFloat("SFXVolume", -80.0f);
  Step();
  heard = Heard(3);
  EXPECT_NEAR(MeanLevel(heard, 0, heard.size() / 2).left, 0.0f, 1e-6f);
  EXPECT_TRUE(mixer_.ClearFloat("MusicVolume"));
  Step();
  heard = Heard(3);
  EXPECT_NEAR(MeanLevel(heard, 0, heard.size() / 2).left, 0.25f, 1e-3f);
}

TEST_F(AudioMixTest, UnknownParametersAndForeignGroupsAreRefused) {
  EXPECT_FALSE(mixer_.SetFloat("Nope", 0.0f));
  float db = 1.0f;
  EXPECT_FALSE(mixer_.GetFloat("Nope", db));
  EXPECT_EQ(db, 1.0f);
  AudioMixer other("Other");
  EXPECT_FALSE(mixer_.ExposeParameter("Foreign", other.master()));
  EXPECT_FALSE(mixer_.ExposeParameter("SFXVolume", *music_)) << "name taken";
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 2u);
}

TEST_F(AudioMixTest, ListenerVolumeEnabledAndPauseActOnEverything) {
  auto& source = Source("Sfx", one_, true);
  source.Play();
  AudioListener::SetVolume(0.5f);
  Step();
  auto heard = Heard(2);
  EXPECT_NEAR(MeanLevel(heard, 0, heard.size() / 2).left, 0.5f, 1e-3f);

  listener_->SetEnabled(false);  // the game's master switch
  Step();
  heard = Heard(2);
  EXPECT_NEAR(MeanLevel(heard, 0, heard.size() / 2).left, 0.0f, 1e-6f);
  listener_->SetEnabled(true);

  AudioListener::SetPause(true);
  Step();
  const float pausedAt = source.time();
  heard = Heard(5);
  EXPECT_NEAR(MeanLevel(heard, 0, heard.size() / 2).left, 0.0f, 1e-6f);
  EXPECT_NEAR(source.time(), pausedAt, 1e-6f) << "time stands still while paused";
  AudioListener::SetPause(false);
  Step(2);
  EXPECT_GT(source.time(), pausedAt);
}

TEST_F(AudioMixTest, MuteSilencesWithoutStopping) {
  auto& source = Source("Sfx", one_, true);
  source.mute = true;
  source.Play();
  auto heard = Heard(3);
  EXPECT_NEAR(MeanLevel(heard, 0, heard.size() / 2).left, 0.0f, 1e-6f);
  EXPECT_TRUE(source.isPlaying());
}

// Left-handed world: +x is to the listener's right, and turning the listener turns the sound.
TEST_F(AudioMixTest, SpatialSourcesArePannedAndAttenuatedFromTheListener) {
  auto& source = Source("Bird", one_, true);
  source.spatialBlend = 1.0f;
  source.transform().SetPosition({3.0f, 0.0f, 0.0f});
  source.Play();
  Step();
  auto heard = Heard(2);
  auto level = MeanLevel(heard, 0, heard.size() / 2);
  EXPECT_GT(level.right, 4.0f * std::abs(level.left)) << level.left << " / " << level.right;

  listener_->transform().SetRotation(engine::Quat::Euler(0.0f, 180.0f, 0.0f));
  Step();
  heard = Heard(2);
  level = MeanLevel(heard, 0, heard.size() / 2);
  EXPECT_GT(level.left, 4.0f * std::abs(level.right)) << "turned around: now on the left";

  // Straight ahead, 1/distance past minDistance: 4 m away is a quarter of 1 m.
  listener_->transform().SetRotation(engine::Quat::Euler(0.0f, 0.0f, 0.0f));
  source.transform().SetPosition({0.0f, 0.0f, 1.0f});
  Step();
  heard = Heard(2);
  const float near = sbtest::Rms(heard, 0, heard.size() / 2);
  source.transform().SetPosition({0.0f, 0.0f, 4.0f});
  Step();
  heard = Heard(2);
  EXPECT_NEAR(sbtest::Rms(heard, 0, heard.size() / 2) / near, 0.25f, 0.01f);
}

// A generated mono clip reaches OpenAL in the form each voice needs (a stereo copy for 2D, the
// clip itself for 3D) when the first voice needs it, and its own copy of the samples is freed
// then: heard right both ways, made again only for the second form.
TEST_F(AudioMixTest, GeneratedMonoClipsUploadEachFormAtItsFirstPlayAndFreeTheirSamples) {
  int made = 0;
  constexpr int kFrames = kRate / 4;
  auto& clip = Keep(engine::AudioClip::Generated("gen", 1, kRate, kFrames, [&made] {
    ++made;
    return std::vector<float>(kFrames, 0.5f);
  }));
  auto& source = Source("Gen", &clip, /*loop=*/true);
  source.Play();
  Step();
  auto heard = Heard(3);
  auto level = MeanLevel(heard, 0, heard.size() / 2);
  EXPECT_NEAR(level.left, 0.5f, 1e-3f);
  EXPECT_NEAR(level.right, 0.5f, 1e-3f);
  EXPECT_EQ(made, 1);
  EXPECT_FALSE(clip.samplesMade()) << "OpenAL holds them; ours are freed";

  source.spatialBlend = 1.0f;
  source.transform().SetPosition({3.0f, 0.0f, 0.0f});
  source.Play();
  Step();
  heard = Heard(2);
  level = MeanLevel(heard, 0, heard.size() / 2);
  EXPECT_GT(level.right, 4.0f * std::abs(level.left)) << level.left << " / " << level.right;
  EXPECT_EQ(made, 2) << "made again for the 3D form";

  source.spatialBlend = 0.0f;
  source.Play();
  Step();
  heard = Heard(2);
  level = MeanLevel(heard, 0, heard.size() / 2);
  EXPECT_NEAR(level.left, 0.5f, 1e-3f);
  EXPECT_NEAR(level.right, 0.5f, 1e-3f);
  EXPECT_EQ(made, 2) << "both forms kept by OpenAL";
  EXPECT_FALSE(clip.samplesMade());
}

}  // namespace
