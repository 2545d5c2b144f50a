#pragma once
// Synth: builds short sounds from tones, for effects and jingles made by code instead of
// shipped files. Tones (oscillator, pitch glide, ADSR envelope, optional low-pass) are mixed
// into one buffer; Build makes the AudioClip, scaled down only if it would clip.
//
//   engine::audio::Synth synth(44100);
//   synth.Add({.start = 0.0f, .duration = 0.08f, .frequency = 880.0f, .endFrequency = 1320.0f,
//              .volume = 0.4f, .waveform = engine::audio::Waveform::Square});
//   auto blip = synth.Build("blip");
//
// Deterministic: noise comes from the seed given at construction.
// Cheap to describe: Add only notes the tone. The mix is made when it is read (samples(), or
// the clip Build made, the first time something plays it), the tones in the order they were
// added, so a sound is the same whenever it is made.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine::audio {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

// Seconds, and the sustain level as a fraction of the peak.
struct Envelope {
  float attack = 0.005f;
  float decay = 0.05f;
  float sustain = 0.8f;
  float release = 0.05f;
};

struct Tone {
  float start = 0.0f;     // seconds from the clip's start
  float duration = 0.1f;  // seconds held before the release
  float frequency = 440.0f;
  float endFrequency = 0.0f;  // when set, glides (exponentially) to it over the duration
  float volume = 0.5f;
  Waveform waveform = Waveform::Sine;
  Envelope envelope{};
  float pan = 0.0f;      // -1 left .. 1 right; stereo synths only
  float lowpass = 0.0f;  // Hz; 0 leaves the tone unfiltered
};

class Synth {
 public:
  explicit Synth(int frequency = 44100, int channels = 1, uint32_t seed = 1);

  Synth& Add(const Tone& tone);
  // Silence up to `seconds` at least (a loop's exact length).
  Synth& PadTo(float seconds);

  // 69 is A4 (440 Hz); 60 is middle C.
  static float MidiToFrequency(float note);

  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  float length() const;
  // The mix, interleaved.
  const std::vector<float>& samples() const;

  // The mix as a clip, made when the clip is first read; scaled so no sample exceeds `peak`
  // when it would.
  std::unique_ptr<AudioClip> Build(std::string name, float peak = 0.95f) const;

 private:
  float Next() const;
  void Mix(const Tone& tone) const;
  int frequency_;
  int channels_;
  std::vector<Tone> tones_;
  std::size_t frames_ = 0;  // the mix's length
  // The mix of tones_[0, mixed_): grown and added to as samples() is asked for.
  mutable uint32_t noise_;
  mutable std::vector<float> samples_;
  mutable std::size_t mixed_ = 0;
};

}  // namespace engine::audio
