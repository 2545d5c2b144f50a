// A shipped round heard through the in-memory mixer: the player's pickups and laid planks
// start sounds in the very frame they happen, and with the sound switched off the mix is
// digital silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"
#include "game/round/CoreController.h"
#include "game/runners/BridgeCreator.h"
#include "game/runners/Character.h"
#include "game/runners/Player.h"
#include "game/scene/MainScene.h"
#include "game/services/AudioManager.h"
#include "game/services/LocalPublisherSdk.h"
#include "tests/support/EngineFixture.h"

namespace sbtest {
namespace {

class AudioCaptureTest : public EngineTest {
 protected:
  struct Heard {
    std::vector<float> samples;  // stereo
    std::vector<int> pickups;    // frames of the player's pickups
    std::vector<int> lays;       // frames of the player's laid planks
    int frequency = 0;
  };

  void SetUp() override {
    engine::AudioSettings::SetOutput(engine::AudioOutput::Memory);
    game::RegisterTypes();
    game::LocalPublisherSdk::Default().SetCohortOverride(std::string("Control"));
    ASSERT_EQ(game::LoadGameContent(engine_, SB_CONTENT_DIR), 0);
    game::BuildMainScene(engine_);
  }

  // Plays `frames` frames of level 0, seed 1, keeping the mix and the frame of each event.
  Heard Play(int frames, bool effects, bool music) {
    Heard h;
    auto manager = game::AudioManager::Instance();
    EXPECT_TRUE(manager);
    manager->SetSFXEnabled(effects);
    manager->SetMusicEnabled(music);
    auto& audio = scene().GetOrAddSystem<engine::AudioSystem>();
    EXPECT_TRUE(audio.backend().rendersToMemory());
    h.frequency = audio.outputFrequency();
    audio.StartCapture();
    EXPECT_TRUE(game::StartHeadlessRound(engine_, 0, 1));
    auto* player = scene().FindObjectOfType<game::Player>(true);
    EXPECT_NE(player, nullptr);
    game::BridgeCreator* bridge = player->character->bridgeCreator.Get();
    int frame = 0;
    bridge->onPickPlateform.AddListener(
        [&h, &frame](game::PlatformPickup&) { h.pickups.push_back(frame); });
    for (; frame < frames; ++frame) {
      const int laid = bridge->PlanksLaid();
      Step();
      if (bridge->PlanksLaid() != laid) h.lays.push_back(frame);
      const std::vector<float> mixed = audio.TakeCaptured();
      h.samples.insert(h.samples.end(), mixed.begin(), mixed.end());
    }
    return h;
  }

  // The energy of the sound mixed in frame f.
  static double Energy(const Heard& h, int f) {
    const auto perFrame = static_cast<std::size_t>(h.frequency / 60) * 2;
    const std::size_t from = static_cast<std::size_t>(f) * perFrame;
    double e = 0.0;
    for (std::size_t i = from; i < std::min(from + perFrame, h.samples.size()); ++i) {
      e += static_cast<double>(h.samples[i]) * h.samples[i];
    }
    return e;
  }
  // A sound starts in frame f: it is clearly louder than the frame before.
  static bool Onset(const Heard& h, int f) {
    return f > 0 && Energy(h, f) > 1e-3 && Energy(h, f) > 1.5 * Energy(h, f - 1);
  }
};

TEST_F(AudioCaptureTest, PickupsAndLaidPlanksAreHeardInTheFrameTheyHappen) {
  // Effects only: the music's own beats would blur the onsets.
  const Heard h = Play(540, /*effects=*/true, /*music=*/false);
  ASSERT_GE(h.pickups.size(), 3u) << "the player picks planks up in the first seconds";
  ASSERT_GE(h.lays.size(), 3u) << "and lays them over the first water";
  const float peak =
      std::abs(*std::max_element(h.samples.begin(), h.samples.end(),
                                 [](float a, float b) { return std::abs(a) < std::abs(b); }));
  EXPECT_GT(peak, 0.05f) << "not silent";

  // Every event starts a sound in its own frame: not in the frame before (nothing is heard
  // early, and the check tells a start from a sound already under way) and not in the frame
  // after (nothing lags by a mix).
  std::vector<int> events(h.pickups.begin(), h.pickups.end());
  events.insert(events.end(), h.lays.begin(), h.lays.end());
  for (int f : events) {
    EXPECT_TRUE(Onset(h, f)) << "no sound starts in frame " << f << " (energy " << Energy(h, f)
                             << " after " << Energy(h, f - 1) << ")";
    EXPECT_FALSE(Onset(h, f - 1)) << "a sound starts in frame " << f - 1 << ", before the event";
    EXPECT_FALSE(Onset(h, f + 1)) << "a sound starts in frame " << f + 1 << ", after the event";
  }
}

TEST_F(AudioCaptureTest, WithTheSoundOffTheMixIsDigitalSilence) {
  const Heard h = Play(300, /*effects=*/false, /*music=*/false);
  ASSERT_FALSE(h.samples.empty());
  ASSERT_FALSE(h.pickups.empty()) << "something that would be heard happened";
  EXPECT_TRUE(std::all_of(h.samples.begin(), h.samples.end(), [](float s) { return s == 0.0f; }));
}

}  // namespace
}  // namespace sbtest
