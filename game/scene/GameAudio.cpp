#include "game/scene/GameAudio.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/AssetDb.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/math/Quat.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextureFactory.h"
#include "game/foundation/DelayedDestroy.h"
#include "game/foundation/PooledObject.h"
#include "game/meta/GameMusic.h"
#include "game/round/WinHandler.h"
#include "game/round/WinMultiplier.h"
#include "game/runners/BridgeCreator.h"
#include "game/runners/Character.h"
#include "game/runners/RunnerSounds.h"
#include "game/services/AudioManager.h"
#include "game/services/FX.h"
#include "game/services/SFXInstance.h"

namespace game {

using engine::AssetDb;
using engine::Color;
using engine::GameObject;
using engine::ParticleSystem;
using engine::Vector3;
using engine::audio::Envelope;
using engine::audio::Synth;
using engine::audio::Tone;
using engine::audio::Waveform;

namespace {

// The mixing rate of the loopback output: clips at this rate play without resampling.
constexpr int kRate = 48000;

float Note(float midi) { return Synth::MidiToFrequency(midi); }

void Keep(AssetDb& assets, const Synth& synth, const std::string& name) {
  assets.Add<engine::AudioClip>(name, synth.Build(name));
}

// Short effects: bright, dry, under a quarter of a second where they repeat often.
void BuildEffectClips(AssetDb& assets) {
  {
    // Pickup: a round two-partial blip; played higher for each plank on the stack.
    Synth s(kRate);
    s.Add({.duration = 0.05f,
           .frequency = Note(76),
           .endFrequency = Note(79),
           .volume = 0.45f,
           .waveform = Waveform::Triangle,
           .envelope = {0.002f, 0.04f, 0.4f, 0.05f}});
    s.Add({.duration = 0.04f,
           .frequency = Note(88),
           .volume = 0.12f,
           .waveform = Waveform::Sine,
           .envelope = {0.002f, 0.03f, 0.2f, 0.04f}});
    Keep(assets, s, "pickup");
  }
  {
    // Plank: a hollow wooden knock, a falling thump with a click of noise on top.
    Synth s(kRate, 1, 7);
    s.Add({.duration = 0.03f,
           .frequency = 260.0f,
           .endFrequency = 150.0f,
           .volume = 0.6f,
           .waveform = Waveform::Sine,
           .envelope = {0.001f, 0.03f, 0.3f, 0.05f}});
    s.Add({.duration = 0.015f,
           .volume = 0.25f,
           .waveform = Waveform::Noise,
           .envelope = {0.001f, 0.01f, 0.2f, 0.02f},
           .lowpass = 2200.0f});
    Keep(assets, s, "plank");
  }
  {
    // Hop: a quick upward whoosh.
    Synth s(kRate, 1, 11);
    s.Add({.duration = 0.12f,
           .frequency = 280.0f,
           .endFrequency = 760.0f,
           .volume = 0.35f,
           .waveform = Waveform::Triangle,
           .envelope = {0.005f, 0.08f, 0.5f, 0.06f}});
    s.Add({.duration = 0.12f,
           .volume = 0.12f,
           .waveform = Waveform::Noise,
           .envelope = {0.02f, 0.08f, 0.4f, 0.06f},
           .lowpass = 3000.0f});
    Keep(assets, s, "hop");
  }
  {
    // Splash: a burst of filtered noise over a sinking blub.
    Synth s(kRate, 1, 13);
    s.Add({.duration = 0.08f,
           .volume = 0.55f,
           .waveform = Waveform::Noise,
           .envelope = {0.003f, 0.15f, 0.35f, 0.3f},
           .lowpass = 2600.0f});
    s.Add({.start = 0.02f,
           .duration = 0.12f,
           .frequency = 240.0f,
           .endFrequency = 70.0f,
           .volume = 0.4f,
           .waveform = Waveform::Sine,
           .envelope = {0.005f, 0.1f, 0.4f, 0.12f}});
    s.Add({.start = 0.18f,
           .duration = 0.05f,
           .frequency = 420.0f,
           .endFrequency = 260.0f,
           .volume = 0.15f,
           .waveform = Waveform::Sine,
           .envelope = {0.003f, 0.04f, 0.3f, 0.06f}});
    Keep(assets, s, "splash");
  }
  {
    // Knock-out: a cartoon bonk, square and falling, with a thud.
    Synth s(kRate, 1, 17);
    s.Add({.duration = 0.14f,
           .frequency = 520.0f,
           .endFrequency = 130.0f,
           .volume = 0.35f,
           .waveform = Waveform::Square,
           .envelope = {0.002f, 0.1f, 0.4f, 0.08f},
           .lowpass = 2500.0f});
    s.Add({.duration = 0.05f,
           .volume = 0.35f,
           .waveform = Waveform::Noise,
           .envelope = {0.001f, 0.04f, 0.2f, 0.05f},
           .lowpass = 1200.0f});
    Keep(assets, s, "knockout");
  }
  {
    // Crackle: a one-second loop of random snaps (the fixed seed makes it the same each run).
    Synth s(kRate, 1, 19);
    uint32_t state = 12345u;
    auto next = [&state] {
      state = state * 1664525u + 1013904223u;
      return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 36; ++i) {
      const float at = next() * 0.96f;
      s.Add({.start = at,
             .duration = 0.004f + 0.01f * next(),
             .volume = 0.15f + 0.3f * next(),
             .waveform = Waveform::Noise,
             .envelope = {0.0005f, 0.006f, 0.2f, 0.01f},
             .lowpass = 2500.0f + 4000.0f * next()});
    }
    s.Add({.duration = 0.98f,
           .volume = 0.05f,
           .waveform = Waveform::Noise,
           .envelope = {0.01f, 0.0f, 1.0f, 0.01f},
           .lowpass = 600.0f});
    s.PadTo(1.0f);
    Keep(assets, s, "crackle");
  }
  {
    // Multiplier tile: a small bell; each further tile plays it a scale step higher.
    Synth s(kRate);
    s.Add({.duration = 0.05f,
           .frequency = Note(79),
           .volume = 0.4f,
           .waveform = Waveform::Sine,
           .envelope = {0.002f, 0.2f, 0.2f, 0.2f}});
    s.Add({.duration = 0.05f,
           .frequency = Note(91),
           .volume = 0.12f,
           .waveform = Waveform::Sine,
           .envelope = {0.002f, 0.1f, 0.1f, 0.1f}});
    Keep(assets, s, "tile");
  }
  {
    // Fanfare: a rising C major arpeggio into a held chord.
    Synth s(kRate);
    const float notes[] = {60, 64, 67, 72};
    for (int i = 0; i < 4; ++i) {
      s.Add({.start = 0.11f * static_cast<float>(i),
             .duration = 0.08f,
             .frequency = Note(notes[i]),
             .volume = 0.3f,
             .waveform = Waveform::Square,
             .envelope = {0.004f, 0.05f, 0.6f, 0.05f},
             .lowpass = 4000.0f});
    }
    for (float n : {72.0f, 76.0f, 79.0f, 84.0f}) {
      s.Add({.start = 0.46f,
             .duration = 0.55f,
             .frequency = Note(n),
             .volume = 0.18f,
             .waveform = Waveform::Triangle,
             .envelope = {0.01f, 0.2f, 0.7f, 0.4f}});
    }
    s.Add({.start = 0.46f,
           .duration = 0.55f,
           .frequency = Note(48),
           .volume = 0.25f,
           .waveform = Waveform::Triangle,
           .envelope = {0.01f, 0.2f, 0.7f, 0.4f}});
    Keep(assets, s, "fanfare");
  }
  {
    // Coin: the classic two-note chime.
    Synth s(kRate);
    s.Add({.duration = 0.05f,
           .frequency = Note(83),
           .volume = 0.25f,
           .waveform = Waveform::Square,
           .envelope = {0.002f, 0.02f, 0.8f, 0.01f},
           .lowpass = 6000.0f});
    s.Add({.start = 0.06f,
           .duration = 0.12f,
           .frequency = Note(88),
           .volume = 0.25f,
           .waveform = Waveform::Square,
           .envelope = {0.002f, 0.08f, 0.5f, 0.1f},
           .lowpass = 6000.0f});
    Keep(assets, s, "coin");
  }
  {
    // A coin reaching the counter: a tiny high tick.
    Synth s(kRate);
    s.Add({.duration = 0.02f,
           .frequency = Note(91),
           .volume = 0.2f,
           .waveform = Waveform::Sine,
           .envelope = {0.001f, 0.02f, 0.3f, 0.03f}});
    Keep(assets, s, "coin_done");
  }
  {
    // Interface click: short and soft.
    Synth s(kRate, 1, 23);
    s.Add({.duration = 0.012f,
           .frequency = 1400.0f,
           .endFrequency = 900.0f,
           .volume = 0.3f,
           .waveform = Waveform::Sine,
           .envelope = {0.001f, 0.01f, 0.3f, 0.02f}});
    s.Add({.duration = 0.006f,
           .volume = 0.1f,
           .waveform = Waveform::Noise,
           .envelope = {0.0005f, 0.005f, 0.2f, 0.01f},
           .lowpass = 5000.0f});
    Keep(assets, s, "click");
  }
  {
    // Countdown: three beeps, then a higher, longer one for the start.
    Synth beep(kRate);
    beep.Add({.duration = 0.12f,
              .frequency = Note(69),
              .volume = 0.35f,
              .waveform = Waveform::Square,
              .envelope = {0.003f, 0.02f, 0.8f, 0.04f},
              .lowpass = 3000.0f});
    Keep(assets, beep, "beep");
    Synth go(kRate);
    go.Add({.duration = 0.35f,
            .frequency = Note(81),
            .volume = 0.35f,
            .waveform = Waveform::Square,
            .envelope = {0.003f, 0.05f, 0.7f, 0.15f},
            .lowpass = 3500.0f});
    Keep(assets, go, "beep_go");
  }
  {
    // Gacha: the tick of the wheel passing each prize.
    Synth s(kRate);
    s.Add({.duration = 0.008f,
           .frequency = 2200.0f,
           .volume = 0.25f,
           .waveform = Waveform::Square,
           .envelope = {0.0005f, 0.006f, 0.2f, 0.01f},
           .lowpass = 7000.0f});
    Keep(assets, s, "gacha_tick");
  }
  {
    // Pop: a runner appears, a plank comes back.
    Synth s(kRate);
    s.Add({.duration = 0.05f,
           .frequency = 420.0f,
           .endFrequency = 980.0f,
           .volume = 0.3f,
           .waveform = Waveform::Sine,
           .envelope = {0.002f, 0.04f, 0.3f, 0.04f}});
    Keep(assets, s, "pop");
  }
}

// One light loop: a bass on the beat, soft chord plucks off the beat, a pentatonic tune and
// brushed hats. `root` is a MIDI note; four bars of four beats, so the loop closes exactly.
void BuildMusicLoop(AssetDb& assets, const std::string& group, float root, float bpm, Waveform lead,
                    const std::vector<int>& melody, const std::vector<int>& chords,
                    const std::vector<float>& chordShape = {0.0f, 4.0f, 7.0f}) {
  const float beat = 60.0f / bpm;
  Synth s(kRate, 1, static_cast<uint32_t>(31 + group.size()));
  for (int bar = 0; bar < 4; ++bar) {
    const float barStart = static_cast<float>(bar * 4) * beat;
    const float chordRoot = root + static_cast<float>(chords[static_cast<std::size_t>(bar)]);
    for (int b = 0; b < 4; ++b) {
      const float t = barStart + static_cast<float>(b) * beat;
      s.Add({.start = t,
             .duration = beat * 0.5f,
             .frequency = Note(chordRoot - 12.0f),
             .volume = 0.22f,
             .waveform = Waveform::Triangle,
             .envelope = {0.01f, 0.1f, 0.6f, 0.1f}});
      for (float third : chordShape) {
        s.Add({.start = t + beat * 0.5f,
               .duration = beat * 0.15f,
               .frequency = Note(chordRoot + 12.0f + third),
               .volume = 0.05f,
               .waveform = Waveform::Triangle,
               .envelope = {0.005f, 0.08f, 0.3f, 0.1f}});
      }
      s.Add({.start = t + beat * 0.5f,
             .duration = 0.01f,
             .volume = 0.04f,
             .waveform = Waveform::Noise,
             .envelope = {0.001f, 0.02f, 0.2f, 0.03f},
             .lowpass = 9000.0f});
    }
  }
  // The tune: one note per half beat where the pattern has one (-99 rests).
  for (std::size_t i = 0; i < melody.size(); ++i) {
    if (melody[i] == -99) continue;
    s.Add({.start = static_cast<float>(i) * beat * 0.5f,
           .duration = beat * 0.35f,
           .frequency = Note(root + 12.0f + static_cast<float>(melody[i])),
           .volume = 0.09f,
           .waveform = lead,
           .envelope = {0.005f, 0.06f, 0.5f, 0.08f},
           .lowpass = 3000.0f});
  }
  s.PadTo(16.0f * beat);
  Keep(assets, s, "music_" + group);
}

void BuildMusic(AssetDb& assets) {
  constexpr int R = -99;
  // Sunny: bright, in C major.
  BuildMusicLoop(assets, "sunny", 60.0f, 112.0f, Waveform::Square,
                 {0, R, 4, 7,  9, R, 7, 4, 2, R, 4, R, 0, R, R, R,
                  7, R, 9, 12, 9, R, 7, 4, 2, 4, 7, R, 4, R, R, R},
                 {0, 5, 7, 0});
  // Evening: calm, in A minor.
  BuildMusicLoop(assets, "evening", 57.0f, 92.0f, Waveform::Triangle,
                 {0, R, 3, R, 7, R, 10, R, 7,  R, 5, 3, 0, R, R, R,
                  3, R, 5, R, 7, R, 12, R, 10, 7, 5, R, 3, R, R, R},
                 {0, 8, 3, 10}, {0.0f, 3.0f, 7.0f});
  // Seasons: warm and lively, in F.
  BuildMusicLoop(assets, "seasons", 65.0f, 120.0f, Waveform::Saw,
                 {0, 2, 4, R, 7, R, 4,  2, 0, R, 9, R, 7, R, R, R,
                  4, 5, 7, R, 9, R, 12, R, 9, 7, 4, R, 2, R, 0, R},
                 {0, 7, 9, 5});
  // Fantasy: whimsical, bell-like, in D with a raised fourth.
  BuildMusicLoop(assets, "fantasy", 62.0f, 104.0f, Waveform::Sine,
                 {0, 4, 6, 7, R, 11, 7, R, 6, 4, R,  2,  0, R, R, R,
                  7, 6, 4, R, 2, 4,  6, R, 7, R, 11, 12, R, R, R, R},
                 {0, 2, 7, 5}, {0.0f, 4.0f, 11.0f});
  // Fire: driving, in E minor, faster.
  BuildMusicLoop(assets, "fire", 64.0f, 138.0f, Waveform::Square,
                 {0, 0, 3, 0, 5, 0, 7, 5,  3,  3,  0, R, 10, R, 7, R,
                  0, 0, 3, 0, 5, 0, 7, 10, 12, 10, 7, 5, 3,  R, 0, R},
                 {0, 0, 8, 10}, {0.0f, 3.0f, 7.0f});
}

void BuildMixer(AssetDb& assets) {
  auto mixer = std::make_unique<engine::AudioMixer>(kGameMixer);
  engine::AudioMixerGroup& music = mixer->CreateGroup("Music");
  engine::AudioMixerGroup& sfx = mixer->CreateGroup("SFX");
  // The loops sit under the effects.
  music.SetVolume(-6.0f);
  mixer->ExposeParameter("MusicVolume", music);
  mixer->ExposeParameter("SFXVolume", sfx);
  assets.Add<engine::AudioMixer>(kGameMixer, std::move(mixer));
}

engine::AudioMixerGroup* SfxGroup(AssetDb& assets) {
  auto* mixer = assets.Find<engine::AudioMixer>(kGameMixer);
  return mixer != nullptr ? mixer->FindGroup("SFX") : nullptr;
}

engine::Material& ParticleMaterial(AssetDb& assets, const std::string& name,
                                   engine::Texture2D& texture) {
  auto m = std::make_unique<engine::Material>(name, "Particles/Alpha Blended");
  m->SetColor(Color::white);
  m->SetMainTexture(&texture);
  return assets.Add<engine::Material>(name, std::move(m));
}

GameObject& EffectChild(AssetDb& assets, GameObject& parent, const std::string& name) {
  return assets.prefabScene().CreateGameObject(name, &parent.transform());
}

// A pooled effect template that goes back to its pool `life` seconds after each play.
FX& EffectPrefab(AssetDb& assets, const std::string& name, float life) {
  GameObject& root = assets.CreatePrefab(name);
  root.AddComponent<PooledObject>();
  root.AddComponent<DelayedDestroy>().delay = life;
  return root.AddComponent<FX>();
}

ParticleSystem& Burst(GameObject& go, engine::Material& material, int count, float life) {
  auto& p = go.AddComponent<ParticleSystem>();
  p.material = &material;
  p.playOnAwake = false;
  p.looping = false;
  p.duration = life;
  p.rateOverTime = 0.0f;
  p.bursts = {{0.0f, count, count, 1, 0.01f}};
  p.simulationSpace = engine::ParticleSystemSimulationSpace::World;
  return p;
}

// How much a sound matters when the mixer's voices are all taken (0 the most, 256 the least;
// the music is 0): the player's own sounds take a voice from the world's, which take one from
// the field's pickups, and never the other way round.
constexpr int kPlayerSoundPriority = 128;  // the sources' default: the player's and the menus'
constexpr int kWorldSoundPriority = 160;   // splashes, pops, knock-outs, flames of the field
constexpr int kFieldPickupPriority = 200;  // the field's pickup blips

// A sound object template for sounds heard from where they happen.
SFXInstance& SpatialSoundPrefab(AssetDb& assets, const std::string& name, int priority,
                                float volume = 1.0f, float minDistance = 15.0f,
                                float maxDistance = 120.0f) {
  GameObject& root = assets.CreatePrefab(name);
  root.AddComponent<PooledObject>();
  auto& source = root.AddComponent<engine::AudioSource>();
  source.playOnAwake = false;
  source.spatialBlend = 1.0f;
  source.priority = priority;
  source.volume = volume;
  // The camera rides about 14 units behind the player: full volume out to there by default.
  source.minDistance = minDistance;
  source.maxDistance = maxDistance;
  auto& instance = root.AddComponent<SFXInstance>();
  instance.audioSource = &source;
  return instance;
}

SFX Sound(AssetDb& assets, const std::string& clip, SFXInstance* prefab = nullptr) {
  SFX sfx = GameSound(assets, clip);
  sfx.customPrefab = prefab;
  return sfx;
}

void BuildEffects(AssetDb& assets) {
  SFXInstance& spatial = SpatialSoundPrefab(assets, "Sfx3D", kWorldSoundPriority);
  SFXInstance& players = SpatialSoundPrefab(assets, "Sfx3D_Player", kPlayerSoundPriority);
  // Quieter than the player's own blip, and fading within a few runners' widths of the camera.
  SpatialSoundPrefab(assets, "Sfx3D_FieldPickup", kFieldPickupPriority, 0.6f, 6.0f, 40.0f);
  auto& dot = assets.Add<engine::Texture2D>("Fx/Dot", engine::TextureFactory::SoftCircle(32, 0.6f));
  auto& chip = assets.Add<engine::Texture2D>(
      "Fx/Chip", engine::TextureFactory::Checker(8, 1, Color::white, Color::white));
  engine::Material& drop = ParticleMaterial(assets, "Fx/Drop", dot);
  engine::Material& paper = ParticleMaterial(assets, "Fx/Paper", chip);
  engine::Material* puff = assets.Find<engine::Material>("Course/Puff");
  if (puff == nullptr) puff = &drop;

  // Splash: a crown of droplets thrown up and falling back, and a white spray ring. The
  // player's own is the same effect with a sound of the player's importance.
  for (auto [name, sound] : {std::pair<const char*, SFXInstance*>{"Fx_Splash", &spatial},
                             std::pair<const char*, SFXInstance*>{"Fx_SplashPlayer", &players}}) {
    FX& fx = EffectPrefab(assets, name, 1.6f);
    // The course's water lies at -0.35 (CourseLayout); the spray sits just on it.
    fx.gameObject().AddComponent<AtWorldHeight>().height = -0.3f;
    GameObject& drops = EffectChild(assets, fx.gameObject(), "Drops");
    drops.transform().SetLocalRotation(engine::Quat::Euler(-90.0f, 0.0f, 0.0f));
    ParticleSystem& d = Burst(drops, drop, 60, 1.2f);
    d.shape = engine::ParticleSystemShapeType::Cone;
    d.shapeAngle = 28.0f;
    d.shapeRadius = 0.4f;
    d.startSpeed = {4.5f, 8.0f};
    d.startLifetime = {0.7f, 1.1f};
    d.startSize = {0.3f, 0.55f};
    d.gravityModifier = 1.3f;
    // Foam white to sky blue: it reads over the deep blue of the water.
    d.startColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    d.randomStartColor = true;
    d.startColor2 = Color(0.65f, 0.88f, 1.0f, 1.0f);
    d.colorOverLifetimeEnd = Color(1.0f, 1.0f, 1.0f, 0.3f);
    GameObject& ring = EffectChild(assets, fx.gameObject(), "Spray");
    ParticleSystem& r = Burst(ring, *puff, 28, 1.0f);
    r.shape = engine::ParticleSystemShapeType::Circle;
    r.shapeRadius = 0.5f;
    r.startSpeed = {2.0f, 3.5f};
    r.startLifetime = {0.6f, 0.9f};
    r.startSize = {0.8f, 1.3f};
    r.drag = 3.0f;
    r.startColor = Color(1.0f, 1.0f, 1.0f, 0.9f);
    r.colorOverLifetimeEnd = Color(1.0f, 1.0f, 1.0f, 0.0f);
    r.sizeOverLifetime = engine::AnimationCurve::Linear(0.0f, 0.6f, 1.0f, 1.5f);
    fx.particles = &d;
    fx.particlesArray = {&r};
    fx.soundFx = Sound(assets, "splash", sound);
  }
  {
    // Confetti: three showers of paper chips in party colours, fluttering down.
    FX& fx = EffectPrefab(assets, "Fx_Confetti", 3.0f);
    const Color pairs[3][2] = {{Color(1.0f, 0.25f, 0.3f), Color(1.0f, 0.85f, 0.2f)},
                               {Color(0.2f, 0.6f, 1.0f), Color(0.3f, 0.9f, 0.4f)},
                               {Color(1.0f, 0.45f, 0.85f), Color(1.0f, 0.6f, 0.15f)}};
    for (int i = 0; i < 3; ++i) {
      GameObject& go = EffectChild(assets, fx.gameObject(), "Shower" + std::to_string(i));
      go.transform().SetLocalPosition(Vector3(0.0f, 1.0f, 0.0f));
      go.transform().SetLocalRotation(engine::Quat::Euler(-90.0f, 0.0f, 0.0f));
      ParticleSystem& p = Burst(go, paper, 60, 2.6f);
      p.shape = engine::ParticleSystemShapeType::Cone;
      p.shapeAngle = 35.0f;
      p.shapeRadius = 0.3f;
      p.startSpeed = {6.0f, 10.0f};
      p.startLifetime = {1.8f, 2.6f};
      p.startSize = {0.2f, 0.34f};
      p.startRotation = {0.0f, 360.0f};
      p.gravityModifier = 0.35f;
      p.drag = 1.2f;
      p.startColor = pairs[i][0];
      p.randomStartColor = true;
      p.startColor2 = pairs[i][1];
      p.colorOverLifetimeEnd = Color(1.0f, 1.0f, 1.0f, 0.0f);
      if (i == 0) {
        fx.particles = &p;
      } else {
        fx.particlesArray.emplace_back(&p);
      }
    }
    fx.soundFx = Sound(assets, "fanfare");
  }
  {
    // Plank dust: a small puff where a plank lands; the player's carries the knock.
    for (const char* name : {"Fx_PlankLay", "Fx_PlankDust"}) {
      FX& fx = EffectPrefab(assets, name, 0.6f);
      GameObject& go = EffectChild(assets, fx.gameObject(), "Dust");
      ParticleSystem& p = Burst(go, *puff, 6, 0.5f);
      p.shape = engine::ParticleSystemShapeType::Circle;
      p.shapeRadius = 0.5f;
      p.startSpeed = {0.6f, 1.2f};
      p.startLifetime = {0.3f, 0.5f};
      p.startSize = {0.2f, 0.35f};
      p.drag = 3.0f;
      p.startColor = Color(0.95f, 0.88f, 0.75f, 0.7f);
      p.colorOverLifetimeEnd = Color(1.0f, 1.0f, 1.0f, 0.0f);
      fx.particles = &p;
      if (std::string(name) == "Fx_PlankLay") fx.soundFx = Sound(assets, "plank");
    }
  }
  {
    // Appear and respawn: a soft ring of sparkles with a pop.
    for (const char* name : {"Fx_Appear", "Fx_PickupSpawn"}) {
      FX& fx = EffectPrefab(assets, name, 0.8f);
      GameObject& go = EffectChild(assets, fx.gameObject(), "Sparkles");
      go.transform().SetLocalPosition(Vector3(0.0f, 0.4f, 0.0f));
      ParticleSystem& p = Burst(go, drop, 14, 0.6f);
      p.shape = engine::ParticleSystemShapeType::Sphere;
      p.shapeRadius = 0.3f;
      p.startSpeed = {1.0f, 2.0f};
      p.startLifetime = {0.3f, 0.6f};
      p.startSize = {0.1f, 0.2f};
      p.drag = 2.0f;
      p.startColor = Color(1.0f, 0.95f, 0.6f, 0.9f);
      p.colorOverLifetimeEnd = Color(1.0f, 1.0f, 1.0f, 0.0f);
      fx.particles = &p;
      fx.soundFx = Sound(assets, "pop", &spatial);
    }
  }
}

// The runner templates get their effects and sounds.
void WireRunner(AssetDb& assets, const char* name, bool player) {
  GameObject* root = assets.FindPrefab(name);
  if (root == nullptr) return;
  auto* character = root->GetComponent<Character>();
  auto* bridge = root->GetComponent<BridgeCreator>();
  auto* win = root->GetComponent<WinHandler>();
  if (character == nullptr || bridge == nullptr || win == nullptr) return;
  auto fx = [&assets](const char* prefab) -> FX* {
    GameObject* go = assets.FindPrefab(prefab);
    return go != nullptr ? go->GetComponent<FX>() : nullptr;
  };
  character->deathFx = fx(player ? "Fx_SplashPlayer" : "Fx_Splash");
  character->appearFX = fx("Fx_Appear");
  // Only the player's finish gets the fanfare and the confetti.
  if (player) win->winFx = fx("Fx_Confetti");
  bridge->dropBridgeFx = fx(player ? "Fx_PlankLay" : "Fx_PlankDust");

  auto soundPrefab = [&assets](const char* prefab) -> SFXInstance* {
    GameObject* go = assets.FindPrefab(prefab);
    return go != nullptr ? go->GetComponent<SFXInstance>() : nullptr;
  };
  auto& sounds = root->AddComponent<RunnerSounds>();
  sounds.character = character;
  sounds.bridgeCreator = bridge;
  sounds.playerSounds = player;
  // The player's blip plays straight to the speakers; the field's from where it is picked up.
  sounds.pickupSfx =
      player ? Sound(assets, "pickup") : Sound(assets, "pickup", soundPrefab("Sfx3D_FieldPickup"));
  sounds.hopSfx = Sound(assets, "hop");
  sounds.knockOutSfx =
      Sound(assets, "knockout", soundPrefab(player ? "Sfx3D_Player" : "Sfx3D"));
  if (character->fireFx) {
    GameObject& fire = character->fireFx->gameObject();
    auto& crackle = fire.AddComponent<engine::AudioSource>();
    crackle.clip = assets.Find<engine::AudioClip>("crackle");
    crackle.outputAudioMixerGroup = SfxGroup(assets);
    crackle.loop = true;
    crackle.playOnAwake = false;
    crackle.spatialBlend = 1.0f;
    crackle.minDistance = 15.0f;
    crackle.maxDistance = 80.0f;
    crackle.volume = player ? 0.8f : 0.5f;
    crackle.priority = player ? kPlayerSoundPriority : kWorldSoundPriority;
    sounds.crackle = &crackle;
  }
}

}  // namespace

void AtWorldHeight::Reflect(engine::Fields<AtWorldHeight>& f) {
  f("height", &AtWorldHeight::height);
}

void AtWorldHeight::LateUpdate() {
  Vector3 p = transform().position();
  p.y = height;
  transform().SetPosition(p);
}

SFX GameSound(AssetDb& assets, const std::string& clip) {
  SFX sfx;
  sfx.clip = assets.Find<engine::AudioClip>(clip);
  sfx.group = SfxGroup(assets);
  return sfx;
}

void BuildGameAudio(AssetDb& assets) {
  BuildMixer(assets);
  BuildEffectClips(assets);
  BuildMusic(assets);
  BuildEffects(assets);
  WireRunner(assets, "Runner_Player", true);
  WireRunner(assets, "Runner_AI", false);
  if (GameObject* tile = assets.FindPrefab("WinMultiplierTile")) {
    if (auto* multiplier = tile->GetComponent<WinMultiplier>()) {
      multiplier->enterSfx = GameSound(assets, "tile");
    }
  }
}

AudioManager& BuildSceneAudio(engine::Scene& scene, AssetDb& assets, GameObject& parent,
                              GameObject& listenerObject) {
  auto& listener = listenerObject.AddComponent<engine::AudioListener>();
  GameObject& audio = scene.CreateGameObject("Audio", &parent.transform());
  audio.SetActive(false);
  auto& manager = audio.AddComponent<AudioManager>();
  auto* mixer = assets.Find<engine::AudioMixer>(kGameMixer);
  manager.mixer = mixer;
  manager.listener = &listener;
  manager.sfxVolumeParamName = "SFXVolume";
  manager.musicVolumeParamName = "MusicVolume";
  auto& music = audio.AddComponent<GameMusic>();
  music.audioManager = &manager;
  for (const char* group : kMusicGroups) {
    GameObject& track = scene.CreateGameObject(std::string("Music_") + group, &audio.transform());
    auto& source = track.AddComponent<engine::AudioSource>();
    source.clip = assets.Find<engine::AudioClip>(std::string("music_") + group);
    source.loop = true;
    source.playOnAwake = false;
    source.priority = 0;  // the music never gives way to effects
    if (mixer != nullptr) source.outputAudioMixerGroup = mixer->FindGroup("Music");
    music.tracks.push_back({group, &source});
  }
  audio.SetActive(true);
  return manager;
}

}  // namespace game
