#pragma once
// Shared pieces of the audio tests: a scene with a listener on the in-memory mixer, clips of
// known content, and measurements of what was mixed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "tests/support/EngineFixture.h"

namespace sbtest {

// A clip holding one constant value: what it adds to the mix is exactly its gain times it.
inline std::unique_ptr<engine::AudioClip> ConstantClip(const char* name, float value, float seconds,
                                                       int channels = 1, int frequency = 48000) {
  const auto frames = static_cast<std::size_t>(seconds * frequency);
  return engine::AudioClip::Create(name, channels, frequency,
                                   std::vector<float>(frames * channels, value));
}

struct Level {
  float left = 0.0f;
  float right = 0.0f;
};

// Mean of each channel over the frames [from, to) of a stereo capture.
inline Level MeanLevel(const std::vector<float>& stereo, std::size_t from, std::size_t to) {
  Level level;
  to = std::min(to, stereo.size() / 2);
  if (to <= from) return level;
  for (std::size_t i = from; i < to; ++i) {
    level.left += stereo[2 * i];
    level.right += stereo[2 * i + 1];
  }
  level.left /= static_cast<float>(to - from);
  level.right /= static_cast<float>(to - from);
  return level;
}

inline float Rms(const std::vector<float>& stereo, std::size_t from, std::size_t to) {
  to = std::min(to, stereo.size() / 2);
  double sum = 0.0;
  for (std::size_t i = from; i < to; ++i) {
    sum += stereo[2 * i] * stereo[2 * i] + stereo[2 * i + 1] * stereo[2 * i + 1];
  }
  return to > from ? static_cast<float>(std::sqrt(sum / (2.0 * (to - from)))) : 0.0f;
}

class AudioTest : public EngineTest {
 protected:
  static constexpr int kRate = 48000;
  static constexpr std::size_t kFrameSamples = kRate / 60;  // mixed per 1/60 s step

  void SetUp() override {
    engine::AudioListener::SetVolume(1.0f);
    engine::AudioListener::SetPause(false);
    listener_ = &scene().CreateGameObject("Listener").AddComponent<engine::AudioListener>();
    audio().StartCapture();
  }
  void TearDown() override {
    engine::AudioListener::SetVolume(1.0f);
    engine::AudioListener::SetPause(false);
  }

  engine::AudioSystem& audio() { return scene().GetOrAddSystem<engine::AudioSystem>(); }

  engine::AudioClip& Keep(std::unique_ptr<engine::AudioClip> clip) {
    clips_.push_back(std::move(clip));
    return *clips_.back();
  }

  engine::AudioSource& Source(const char* name, engine::AudioClip* clip, bool loop = false) {
    auto& go = scene().CreateGameObject(name);
    go.SetActive(false);
    auto& source = go.AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    source.clip = clip;
    source.loop = loop;
    go.SetActive(true);
    return source;
  }

  // Steps `frames` frames and returns what was mixed meanwhile.
  std::vector<float> Heard(int frames) {
    audio().TakeCaptured();
    Step(frames);
    return audio().TakeCaptured();
  }

  engine::AudioListener* listener_ = nullptr;
  std::vector<std::unique_ptr<engine::AudioClip>> clips_;
};

}  // namespace sbtest
