/*
 * Synthesizes a short tune and a blip, then plays them through a small scene until the tune ends.
 * The clips are built first, then routed through a mixer with separate music and effects groups. A
 * loop steps the engine and keeps one clock, elapsed, which drives the fade-in, the blip and the
 * time limit. With a sound device the clock follows real time; otherwise it advances by options.dt
 * per step without waiting.
 */
#include "app/AudioDemo.h"

#include <fmt/core.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/app/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"

namespace stackbridge {

namespace {

using engine::audio::Envelope;
using engine::audio::Synth;
using engine::audio::Tone;
using engine::audio::Waveform;

constexpr float kBeat = 0.2f;  // seconds per eighth note (150 bpm in quarters)

// A bright two-bar jingle in C major: square-wave lead, triangle bass, noise hi-hats, and a
// closing chord.
std::unique_ptr<engine::AudioClip> MakeTune() {
  Synth synth(44100, 2, 2024);
  const float lead[] = {72, 76, 79, 84, 83, 79, 76, 79, 77, 81, 84, 81, 79, 76, 74, 72};
  for (int i = 0; i < 16; ++i) {
    // Each note sounds for 0.14 s of its 0.2 s step, which leaves a short gap before the next.
    synth.Add({.start = i * kBeat,
               .duration = kBeat * 0.7f,
               .frequency = Synth::MidiToFrequency(lead[i]),
               .volume = 0.18f,
               .waveform = Waveform::Square,
               .envelope = Envelope{0.005f, 0.06f, 0.6f, 0.06f},
               .pan = 0.2f,
               .lowpass = 3500.0f});
  }
  const float bass[] = {48, 43, 45, 41, 41, 43, 43, 48};
  for (int i = 0; i < 8; ++i) {
    // One bass note spans two lead notes, so 8 of them cover the same 3.2 s as the 16 above.
    synth.Add({.start = i * 2 * kBeat,
               .duration = kBeat * 1.6f,
               .frequency = Synth::MidiToFrequency(bass[i]),
               .volume = 0.35f,
               .waveform = Waveform::Triangle,
               .envelope = Envelope{0.01f, 0.1f, 0.7f, 0.1f},
               .pan = -0.2f});
  }
  for (int i = 0; i < 16; ++i) {
    // Even steps are twice as loud as odd ones, which accents every 0.4 s.
    synth.Add({.start = i * kBeat,
               .duration = 0.02f,
               .volume = i % 2 == 0 ? 0.12f : 0.06f,
               .waveform = Waveform::Noise,
               .envelope = Envelope{0.001f, 0.02f, 0.3f, 0.03f},
               .pan = 0.4f,
               .lowpass = 9000.0f});
  }
  for (float note : {72.0f, 76.0f, 79.0f, 84.0f}) {
    // Starts at 3.2 s, where the sixteenth step ends. RunAudioDemo computes blipAt from the same
    // product, so the two must change together.
    synth.Add({.start = 16 * kBeat,
               .duration = 0.6f,
               .frequency = Synth::MidiToFrequency(note),
               .volume = 0.12f,
               .waveform = Waveform::Triangle,
               .envelope = Envelope{0.01f, 0.2f, 0.6f, 0.5f}});
  }
  return synth.Build("demo_tune");
}

// A rising blip, played as a one-shot on the effects group over the tune's last chord.
std::unique_ptr<engine::AudioClip> MakeBlip() {
  Synth synth(44100);
  synth.Add({.duration = 0.08f,
             .frequency = 880.0f,
             .endFrequency = 1760.0f,
             .volume = 0.3f,
             .waveform = Waveform::Square,
             .envelope = Envelope{0.002f, 0.03f, 0.5f, 0.05f},
             .lowpass = 5000.0f});
  return synth.Build("demo_blip");
}

}  // namespace

int RunAudioDemo(const AudioDemoOptions& options) {
  engine::AudioSettings::SetOutput(options.headless ? engine::AudioOutput::Memory
                                                    : engine::AudioOutput::Device);
  engine::Engine engine;
  auto tune = MakeTune();
  auto blip = MakeBlip();
  if (!tune || !blip) return 1;

  engine::AudioMixer mixer("DemoMixer");
  auto& musicGroup = mixer.CreateGroup("Music");
  auto& sfxGroup = mixer.CreateGroup("SFX");
  // The loop sets the fade by this exact name. Only the music group is exposed, so the blip is not
  // faded.
  mixer.ExposeParameter("MusicVolume", musicGroup);

  auto& scene = engine.scene();
  scene.CreateGameObject("Listener").AddComponent<engine::AudioListener>();
  auto& musicObject = scene.CreateGameObject("Music");
  // Kept inactive during setup: on an active object the source would awake before it had a clip to
  // play.
  musicObject.SetActive(false);
  auto& music = musicObject.AddComponent<engine::AudioSource>();
  music.clip = tune.get();
  music.outputAudioMixerGroup = &musicGroup;
  music.priority = 0;
  musicObject.SetActive(true);  // plays on awake
  auto& sfx = scene.CreateGameObject("SFX").AddComponent<engine::AudioSource>();
  sfx.outputAudioMixerGroup = &sfxGroup;

  const auto& backend = scene.GetOrAddSystem<engine::AudioSystem>().backend();
  const bool audible = backend.name() == "OpenAL";
  std::printf("Audio demo: %.1f s tune, %s\n", tune->length(),
              audible ? "playing through the sound device" : "running silent");
  std::fflush(stdout);

  // Without a device there is nothing to wait for: step at the fixed frame duration.
  const bool realTime = audible && !options.headless;
  // The music fades in over its first half second through the mixer's exposed parameter.
  constexpr float kFadeIn = 0.5f;
  const float blipAt = 16 * kBeat;
  bool blipped = false;
  const auto start = std::chrono::steady_clock::now();
  auto last = start;
  float elapsed = 0.0f;
  // A safety cap: the tune is under 5 s; never hang on a device that stopped answering.
  while (music.isPlaying() && elapsed < tune->length() + 2.0f) {
    // Gain rises linearly: 0.5 at 0.25 s (about -6 dB), then 1.0 from 0.5 s on. Setting it before
    // Step makes the very first step start from gain 0 instead of full volume.
    mixer.SetFloat("MusicVolume",
                   engine::AudioMixer::GainToDecibels(std::min(elapsed / kFadeIn, 1.0f)));
    if (!blipped && elapsed >= blipAt) {
      sfx.PlayOneShot(*blip);
      blipped = true;
    }
    float dt = options.dt;
    if (realTime) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      // The time is measured, not taken as 10 ms, because a sleep can overrun and Step takes time
      // too.
      const auto now = std::chrono::steady_clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
    }
    engine.Step(dt);
    elapsed += dt;
  }
  // In a silent run these are simulated seconds, not time spent.
  std::printf("Audio demo: done after %.2f s\n", elapsed);
  // Reaching the time limit also counts as success; only a clip that could not be built returns 1.
  return 0;
}

}  // namespace stackbridge
