// Playback lifetimes and the voice limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/audio/AudioTypes.h"
#include "engine/core/AssetDb.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Scene.h"
#include "tests/engine/audio/AudioTestUtil.h"

namespace {
using engine::AudioSettings;
using engine::LogLevel;
using sbtest::MeanLevel;

// Each test gets a scene whose listener feeds the in-memory mixer. Time moves only through Step,
// 1/60 s or 800 mixed frames at a time, so clip lengths are picked to end a known number of steps
// later, and levels so that the mixed sum tells which voices were heard.
class AudioVoiceTest : public sbtest::AudioTest {};

TEST_F(AudioVoiceTest, LoopingSourceKeepsPlayingAndOneShotEnds) {
  auto& loop = Source("Loop", &Keep(sbtest::ConstantClip("loop", 0.25f, 0.1f)), true);
  auto& shots = Source("Shots", nullptr);
  auto& shot = Keep(sbtest::ConstantClip("shot", 0.5f, 0.1f));
  loop.Play();
  shots.PlayOneShot(shot, 0.5f);
  EXPECT_TRUE(loop.isPlaying());
  EXPECT_TRUE(shots.isPlaying()) << "playing from the moment it is asked for";
  Step(3);
  EXPECT_TRUE(shots.isPlaying());

  // Three steps of the 0.1 s one-shot are gone and three remain. The first check below averages
  // two of them, so it stays inside the one-shot: 0.25 + 0.25 = 0.5.
  const auto heard = Heard(60);  // one second: ten laps of the loop
  EXPECT_TRUE(loop.isPlaying());
  EXPECT_FALSE(shots.isPlaying());
  const std::size_t end = heard.size() / 2;
  EXPECT_NEAR(MeanLevel(heard, 0, 2 * kFrameSamples).left, 0.5f, 0.01f)
      << "one-shot (0.5 x 0.5) over the loop (0.25)";
  // Six steps are 4800 frames, one whole lap of the loop, so a gap where the clip wraps would pull
  // the mean below 0.25.
  EXPECT_NEAR(MeanLevel(heard, end - 6 * kFrameSamples, end).left, 0.25f, 1e-3f)
      << "only the loop at the end";
  EXPECT_LT(loop.time(), 0.1f);
}

// time() counts seconds of the clip, not of the game: at pitch 2 the 0.5 s clip is at 0.4 after
// 0.2 s and over after 0.25 s. Checks sit a few steps away from the exact ends, so rounding to
// whole steps can't tip them.
TEST_F(AudioVoiceTest, PlayedClipEndsOnTimeAndPitchChangesItsSpeed) {
  auto& clip = Keep(sbtest::ConstantClip("c", 0.5f, 0.5f));
  auto& normal = Source("Normal", &clip);
  auto& fast = Source("Fast", &clip);
  fast.pitch = 2.0f;
  normal.Play();
  fast.Play();
  Step(12);  // 0.2 s
  EXPECT_NEAR(normal.time(), 0.2f, 0.02f);
  EXPECT_NEAR(fast.time(), 0.4f, 0.03f);
  Step(6);  // 0.3 s: the fast one is done
  EXPECT_TRUE(normal.isPlaying());
  EXPECT_FALSE(fast.isPlaying());
  Step(15);  // 0.55 s
  EXPECT_FALSE(normal.isPlaying());
  // A clip that ran out leaves its source at 0, not at the clip's length.
  EXPECT_EQ(normal.time(), 0.0f);
}

TEST_F(AudioVoiceTest, PlayRestartsStopEndsAndPauseHolds) {
  auto& source = Source("S", &Keep(sbtest::ConstantClip("c", 0.5f, 1.0f)));
  source.Play();
  Step(30);
  source.Play();
  // One step after the restart the time is about 0.017; without a restart it would be near 0.52.
  Step();
  EXPECT_LT(source.time(), 0.05f) << "Play starts over";
  Step(6);
  source.Pause();
  EXPECT_FALSE(source.isPlaying());
  const float at = source.time();
  // One step after the second Play plus six more make seven steps.
  EXPECT_NEAR(at, 7.0f / 60.0f, 0.01f);
  Step(10);
  EXPECT_NEAR(source.time(), at, 1e-6f) << "held while paused";
  source.UnPause();
  EXPECT_TRUE(source.isPlaying());
  source.SetTime(0.5f);  // a seek while playing
  Step();
  EXPECT_NEAR(source.time(), 0.5f + 1.0f / 60.0f, 0.01f);
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  // A time set while stopped is where the next Play starts.
  source.SetTime(0.75f);
  source.Play();
  Step();
  EXPECT_NEAR(source.time(), 0.75f + 1.0f / 60.0f, 0.01f);

  // Seeking a source that only plays one-shots sets the next start; it plays nothing itself.
  auto& shots = Source("Shots", &Keep(sbtest::ConstantClip("main", 0.5f, 1.0f)));
  shots.PlayOneShot(Keep(sbtest::ConstantClip("shot", 0.5f, 1.0f)));
  // The source has a main clip, so a seek that wrongly started it would add a third voice to the
  // count below.
  shots.SetTime(0.25f);
  Step();
  // Compared exactly, because the main clip's clock must not move while only the one-shot plays.
  EXPECT_EQ(shots.time(), 0.25f);
  EXPECT_EQ(audio().audibleVoiceCount(), 2) << "the first source and the one-shot, no more";
}

TEST_F(AudioVoiceTest, PlayOnAwakeAndDisablingFollowTheSourcesLifetime) {
  auto& clip = Keep(sbtest::ConstantClip("c", 0.5f, 2.0f));
  auto& go = scene().CreateGameObject("Auto");
  // The object is inactive while the source is set up; activating it is what triggers playOnAwake,
  // and by then the clip must be assigned.
  go.SetActive(false);
  auto& source = go.AddComponent<engine::AudioSource>();
  source.clip = &clip;
  go.SetActive(true);  // playOnAwake is on by default
  EXPECT_TRUE(source.isPlaying());
  go.SetActive(false);
  EXPECT_FALSE(source.isPlaying());
  // Play on an inactive object is refused with a warning, not remembered for later.
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(log_.Contains(LogLevel::Warning, "Can not play a disabled audio source"));
  go.SetActive(true);
  Step();
  scene().Destroy(go);
  // The count is read only after another step, which gives the destruction and the mixer a frame
  // to let the voice go.
  Step();
  EXPECT_EQ(audio().audibleVoiceCount(), 0);
}

TEST_F(AudioVoiceTest, DestroyedClipStopsItsVoices) {
  // Held here instead of through Keep, so that the test can destroy the clip while it plays. The
  // source loops, so it can't have stopped just by reaching the end.
  auto clip = sbtest::ConstantClip("gone", 0.5f, 1.0f);
  auto& source = Source("S", clip.get(), true);
  source.Play();
  Step(2);
  clip.reset();
  Step();
  EXPECT_FALSE(source.isPlaying());
  const auto heard = Heard(2);
  EXPECT_NEAR(MeanLevel(heard, 0, heard.size() / 2).left, 0.0f, 1e-6f);
}

TEST_F(AudioVoiceTest, ChangedClipSamplesAreHeardOnTheNextPlay) {
  auto& clip = Keep(sbtest::ConstantClip("c", 0.25f, 0.5f));
  auto& source = Source("S", &clip, true);
  source.Play();
  Step();
  std::vector<float> louder(clip.samples(), 0.75f);
  ASSERT_TRUE(clip.SetData(louder, 0));
  // The data is as long as the clip, so an offset of 1 would run one frame over. The call is
  // refused as a whole, and the 0.75 written before stays.
  EXPECT_FALSE(clip.SetData(louder, 1)) << "past the end";
  source.Play();
  Step();
  const auto heard = Heard(2);
  EXPECT_NEAR(MeanLevel(heard, 0, heard.size() / 2).left, 0.75f, 1e-3f);
}

// Three loops with distinct levels through two voices: the least important one is not heard
// but keeps its place, and comes back when a voice frees up.
TEST_F(AudioVoiceTest, VoiceLimitDropsTheLowestPriority) {
  // A lower number is more important, so of 10, 200 and 50 it is B that loses. Each pair has its
  // own sum: A and B 0.3, A and C 0.5, B and C 0.6.
  audio().SetVoiceLimit(2);
  auto& a = Source("A", &Keep(sbtest::ConstantClip("a", 0.1f, 0.5f)), true);
  auto& b = Source("B", &Keep(sbtest::ConstantClip("b", 0.2f, 0.5f)), true);
  auto& c = Source("C", &Keep(sbtest::ConstantClip("c", 0.4f, 0.5f)), true);
  a.priority = 10;
  b.priority = 200;
  c.priority = 50;
  a.Play();
  b.Play();
  Step();
  c.Play();
  Step();
  auto heard = Heard(3);
  EXPECT_NEAR(MeanLevel(heard, 0, heard.size() / 2).left, 0.5f, 1e-3f) << "A and C";
  EXPECT_TRUE(b.isPlaying());
  EXPECT_FALSE(b.isAudible());
  EXPECT_EQ(audio().virtualVoiceCount(), 1);
  // B has run for five steps, about 0.083 s, and was heard for only the first of them or so. A
  // clock that stopped with the voice would stay below 0.05.
  const float bTime = b.time();
  EXPECT_GT(bTime, 0.05f) << "its clock runs while it is not heard";

  a.Stop();
  Step();
  heard = Heard(3);
  EXPECT_NEAR(MeanLevel(heard, 0, heard.size() / 2).left, 0.6f, 1e-3f) << "B back with C";
  EXPECT_TRUE(b.isAudible());
  // Nine steps in all are 0.15 s, well short of the 0.5 s lap, so the time can be compared without
  // wrapping.
  EXPECT_GT(b.time(), bTime);
}

// Two voices for three sounds of one priority: the third takes the voice of the one heard the
// least at the listener (by its volume, or by its distance), or of the older one when both
// are as loud.
TEST_F(AudioVoiceTest, AFullMixerGivesUpTheQuietestThenTheOldestVoice) {
  struct Case {
    const char* what;
    float olderVolume, newerVolume;
    float olderDistance, newerDistance;  // 0: a 2D sound
    bool olderKept;
  };
  const Case cases[] = {
      {"the newer is quieter", 1.0f, 0.3f, 0.0f, 0.0f, true},
      {"the older is quieter", 0.3f, 1.0f, 0.0f, 0.0f, false},
      {"as loud: the older goes", 1.0f, 1.0f, 0.0f, 0.0f, false},
      {"the newer is farther", 1.0f, 1.0f, 2.0f, 40.0f, true},
      {"the older is farther", 1.0f, 1.0f, 40.0f, 2.0f, false},
  };
  auto& clip = Keep(sbtest::ConstantClip("tone", 0.1f, 0.5f));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    audio().SetVoiceLimit(2);
    // A distance of 0 makes the sound 2D, where position doesn't count; otherwise it is put
    // straight ahead, with minDistance at 1 so that both distances lie in the range where sound
    // falls off.
    auto place = [](engine::AudioSource& s, float volume, float distance) {
      s.volume = volume;
      s.spatialBlend = distance > 0.0f ? 1.0f : 0.0f;
      s.minDistance = 1.0f;
      s.transform().SetPosition({0.0f, 0.0f, distance});
    };
    auto& older = Source("Older", &clip, true);
    auto& newer = Source("Newer", &clip, true);
    auto& third = Source("Third", &clip, true);
    place(older, c.olderVolume, c.olderDistance);
    place(newer, c.newerVolume, c.newerDistance);
    older.Play();
    // The step between the two Plays gives the voices different ages, which decides the case where
    // both are as loud.
    Step();
    newer.Play();
    Step();
    third.Play();
    Step();
    EXPECT_TRUE(third.isAudible());
    EXPECT_EQ(older.isAudible(), c.olderKept);
    EXPECT_EQ(newer.isAudible(), !c.olderKept);
    EXPECT_TRUE(older.isPlaying() && newer.isPlaying()) << "the one given up waits for a voice";
    // All cases share one scene and its two voices, so the sources go at once; loops left over
    // would compete in the next case.
    for (auto* s : {&older, &newer, &third}) engine::DestroyImmediate(s->gameObject());
    Step();
  }
}

TEST_F(AudioVoiceTest, ManyOneShotsNeverFailAndTheNewestAreHeard) {
  audio().SetVoiceLimit(4);
  // Music holds one of the four voices throughout. The first three shots fill the others, and each
  // of the 17 after them pushes out the oldest. A blip lasts 18 steps, so none ends by itself
  // before it is pushed out.
  auto& important = Source("Music", &Keep(sbtest::ConstantClip("m", 0.05f, 0.5f)), true);
  important.priority = 0;
  important.Play();
  auto& shots = Source("Shots", nullptr);
  auto& blip = Keep(sbtest::ConstantClip("blip", 0.1f, 0.3f));
  for (int i = 0; i < 20; ++i) {
    shots.PlayOneShot(blip);
    Step();
  }
  EXPECT_EQ(audio().audibleVoiceCount(), 4);
  EXPECT_EQ(audio().droppedVoiceCount(), 17u) << "20 shots through 3 voices";
  EXPECT_TRUE(important.isAudible()) << "more important than any one-shot";
  const auto heard = Heard(1);
  EXPECT_NEAR(MeanLevel(heard, 0, heard.size() / 2).left, 0.05f + 3 * 0.1f, 1e-3f);
  EXPECT_EQ(log_.Count(LogLevel::Error), 0u);

  // A one-shot less important than everything heard is dropped, not queued.
  shots.priority = 256;
  important.priority = 0;
  // With a single voice left, the blips still sounding have to give way to the music as well.
  audio().SetVoiceLimit(1);
  shots.PlayOneShot(blip);
  Step();
  EXPECT_EQ(audio().audibleVoiceCount(), 1);
  EXPECT_TRUE(important.isAudible());
}

// Play on a template does nothing, and doesn't even create an audio system in the asset scene.
TEST_F(AudioVoiceTest, TemplatesInTheAssetSceneNeverSound) {
  engine::Scene assets("Assets", engine::Scene::Kind::Asset);
  auto& go = assets.CreateGameObject("Prefab");
  auto& source = go.AddComponent<engine::AudioSource>();
  source.clip = &Keep(sbtest::ConstantClip("c", 0.5f, 1.0f));
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(assets.GetSystem<engine::AudioSystem>(), nullptr);
}

TEST_F(AudioVoiceTest, SilentOutputStillTimesSounds) {
  // The output is read when a system is created. Memory is restored right after that, and the
  // system must still be silent.
  AudioSettings::SetOutput(engine::AudioOutput::Silent);
  engine::Scene other("Other");
  auto& system = other.GetOrAddSystem<engine::AudioSystem>();
  AudioSettings::SetOutput(engine::AudioOutput::Memory);
  EXPECT_EQ(system.backend().name(), "silent");
  auto& go = other.CreateGameObject("S");
  go.SetActive(false);
  auto& source = go.AddComponent<engine::AudioSource>();
  source.clip = &Keep(sbtest::ConstantClip("c", 0.5f, 0.1f));
  go.SetActive(true);
  EXPECT_TRUE(source.isPlaying());
  // Only the main scene is in the frame loop: step this one's system by hand, on the clocks
  // of the main engine's frame (1/60 s of unscaled time).
  Step();
  // The clip lasts six updates. Five leave it playing and eight are past its end; the sixth is
  // skipped because rounding could decide it either way.
  for (int i = 0; i < 5; ++i) system.LateUpdate(1.0f / 60.0f);
  EXPECT_TRUE(source.isPlaying());
  for (int i = 0; i < 3; ++i) system.LateUpdate(1.0f / 60.0f);
  EXPECT_FALSE(source.isPlaying());
}

}  // namespace

namespace {

// The sound-object template pattern: a prefab with a playing-on-awake source, read from
// content, cloned into the scene, plays its clip with the authored settings.
TEST_F(AudioVoiceTest, SourcesReadFromContentAndClonedFromTemplatesKeepTheirSettings) {
  // The component type and the clip must be known before LoadContent, since the JSON refers to
  // both by name.
  engine::RegisterAudioTypes();
  engine_.assets().Add<engine::AudioClip>("blip", sbtest::ConstantClip("blip", 0.5f, 0.5f));
  // The process id keeps test processes running side by side out of each other's directory.
  const auto dir =
      std::filesystem::temp_directory_path() / ("sb_audio_content_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "prefabs");
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // it is loaded.
  std::ofstream(dir / "prefabs" / "sfx.json") << R"({"prefab": "Sfx", "components": [
      {"type": "AudioSource", "clip": "blip", "volume": 0.5, "loop": true, "priority": 3}]})";
  const auto result = engine_.assets().LoadContent(dir);
  // Removed before the assertion, which would leave the test on failure and the directory behind.
  std::filesystem::remove_all(dir);
  ASSERT_EQ(result.errors, 0) << (engine_.assets().errors().empty() ? ""
                                                                    : engine_.assets().errors()[0]);
  const engine::GameObject* prefab = engine_.assets().FindPrefab("Sfx");
  ASSERT_NE(prefab, nullptr);
  EXPECT_FALSE(prefab->GetComponent<engine::AudioSource>()->isPlaying());

  auto& clone = engine::Instantiate(*prefab);
  auto* source = clone.GetComponent<engine::AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->priority, 3);
  EXPECT_TRUE(source->isPlaying()) << "plays on awake";
  Step();
  const auto heard = Heard(30);  // past the clip's length: it loops
  // Clip value 0.5 times the authored volume 0.5.
  EXPECT_NEAR(MeanLevel(heard, 0, heard.size() / 2).left, 0.25f, 1e-3f);
  EXPECT_TRUE(source->isPlaying());
}

// The fixture has already made the first listener, so both of these are surplus, yet only one
// warning is logged.
TEST_F(AudioVoiceTest, ASecondListenerIsReportedOnce) {
  scene().CreateGameObject("Second").AddComponent<engine::AudioListener>();
  scene().CreateGameObject("Third").AddComponent<engine::AudioListener>();
  EXPECT_EQ(log_.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log_.ContainsSubstring(LogLevel::Warning, "audio listeners"));
}

}  // namespace
