// Cost of sound per frame: the audio system's scheduling (voices, priorities, volumes) alone
// on the silent back end, and with OpenAL mixing the frame into memory.
// Targets: with 32 voices heard, under 1 ms per frame mixed and under 0.05 ms scheduled; a
// round's worth of effects, 64 one-shots started in one frame, scheduled and mixed in under
// 0.3 ms (BM_SixtyFourOneShotsMixed, and BM_SixtyFourGameSounds through the game's pooled
// sound objects).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::unique_ptr<engine::AudioClip> Tone(float seconds) {
  engine::audio::Synth synth(44100);  // not the mixing rate: OpenAL resamples, as in the game
  synth.Add({.duration = seconds, .frequency = 330.0f, .volume = 0.1f});
  return synth.Build("tone");
}

// `voices` looping sources, half of them 3D around the listener, stepped frame by frame.
void RunLoops(benchmark::State& state, engine::AudioOutput output) {
  engine::LogCapture quiet;
  engine::AudioSettings::SetOutput(output);
  {
    engine::Engine engine;
    auto clip = Tone(1.0f);
    auto& scene = engine.scene();
    scene.CreateGameObject("Listener").AddComponent<engine::AudioListener>();
    const int voices = static_cast<int>(state.range(0));
    for (int i = 0; i < voices; ++i) {
      auto& go = scene.CreateGameObject("Loop");
      go.SetActive(false);
      auto& source = go.AddComponent<engine::AudioSource>();
      source.clip = clip.get();
      source.loop = true;
      source.spatialBlend = i % 2 == 0 ? 1.0f : 0.0f;
      go.transform().SetPosition({static_cast<float>(i % 7) - 3.0f, 0.0f, static_cast<float>(i)});
      go.SetActive(true);
    }
    engine.Step(kFrame);
    auto& audio = scene.GetOrAddSystem<engine::AudioSystem>();
    for (auto _ : state) audio.LateUpdate(kFrame);
    state.counters["heard"] = audio.audibleVoiceCount();
  }
  engine::AudioSettings::SetOutput(engine::AudioOutput::Memory);
}

void BM_AudioFrameMixed(benchmark::State& state) { RunLoops(state, engine::AudioOutput::Memory); }
void BM_AudioFrameScheduled(benchmark::State& state) {
  RunLoops(state, engine::AudioOutput::Silent);
}
BENCHMARK(BM_AudioFrameMixed)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AudioFrameScheduled)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

// A burst of one-shots every frame through the 32-voice limit: each steals the oldest.
void BM_OneShotBurst(benchmark::State& state) {
  engine::LogCapture quiet;
  engine::Engine engine;
  auto clip = Tone(0.3f);
  auto& scene = engine.scene();
  scene.CreateGameObject("Listener").AddComponent<engine::AudioListener>();
  auto& source = scene.CreateGameObject("Shots").AddComponent<engine::AudioSource>();
  auto& audio = scene.GetOrAddSystem<engine::AudioSystem>();
  const int perFrame = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < perFrame; ++i) source.PlayOneShot(*clip);
    audio.LateUpdate(kFrame);
  }
  state.counters["dropped/frame"] = benchmark::Counter(
      static_cast<double>(audio.droppedVoiceCount()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OneShotBurst)->Arg(4)->Arg(64)->Unit(benchmark::kMicrosecond);

// 64 one-shots start in a frame and are mixed with it, every one heard (a 64-voice limit).
// Between the timed frames (untimed) they are stopped, so each timed frame starts its 64
// afresh with every voice free.
void BM_SixtyFourOneShotsMixed(benchmark::State& state) {
  engine::LogCapture quiet;
  engine::AudioSettings::SetMaxVoices(64);
  {
    engine::Engine engine;
    engine::audio::Synth synth(48000);  // the mixing rate
    synth.Add({.duration = 0.1f, .frequency = 660.0f, .volume = 0.1f,
               .envelope = {0.001f, 0.005f, 0.8f, 0.0f}});
    auto clip = synth.Build("shot");
    auto& scene = engine.scene();
    scene.CreateGameObject("Listener").AddComponent<engine::AudioListener>();
    std::vector<engine::AudioSource*> sources;
    for (int i = 0; i < 64; ++i) {
      auto& source = scene.CreateGameObject("Shot").AddComponent<engine::AudioSource>();
      source.spatialBlend = i % 4 == 0 ? 1.0f : 0.0f;  // some from where they happen
      sources.push_back(&source);
    }
    auto& audio = scene.GetOrAddSystem<engine::AudioSystem>();
    int heard = 0;
    for (auto _ : state) {
      for (engine::AudioSource* s : sources) s->PlayOneShot(*clip);
      audio.LateUpdate(kFrame);
      state.PauseTiming();
      heard = audio.audibleVoiceCount();
      for (engine::AudioSource* s : sources) s->Stop();
      audio.LateUpdate(0.0f);
      state.ResumeTiming();
    }
    state.counters["heard"] = heard;
    state.counters["dropped"] = static_cast<double>(audio.droppedVoiceCount());
  }
  engine::AudioSettings::SetMaxVoices(32);
}
BENCHMARK(BM_SixtyFourOneShotsMixed)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
