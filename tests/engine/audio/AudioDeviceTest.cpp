// Starting without a sound device. OpenAL reads its configuration once per process, so the
// case runs in a fresh child process with an unusable driver list.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/app/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace {

int RunWithoutDevice() {
  ::setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
  engine::LogCapture log;
  engine::AudioSettings::SetOutput(engine::AudioOutput::Device);
  auto clip = engine::AudioClip::Create("c", 1, 48000, std::vector<float>(4800, 0.5f));
  for (int run = 0; run < 2; ++run) {  // two engines, as two scenes of one program would
    engine::Engine engine;
    auto& go = engine.scene().CreateGameObject("S");
    go.AddComponent<engine::AudioListener>();
    go.SetActive(false);
    auto& source = go.AddComponent<engine::AudioSource>();
    source.clip = clip.get();
    go.SetActive(true);
    if (!source.isPlaying()) return 2;
    engine.RunFrames(12, 1.0f / 60.0f);  // 0.2 s: the 0.1 s clip has ended
    if (source.isPlaying()) return 3;
  }
  if (log.Count(engine::LogLevel::Warning) != 1) return 4;
  if (!log.ContainsSubstring(engine::LogLevel::Warning, "the game runs silent")) return 5;
  if (log.Count(engine::LogLevel::Error) != 0) return 6;
  return 0;
}

TEST(AudioDeviceTest, WithoutADeviceOneWarningIsLoggedAndSoundsStillRunOnTime) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: OpenAL not yet set up
  EXPECT_EXIT(std::exit(RunWithoutDevice()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
