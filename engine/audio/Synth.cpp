/*
 * Renders tones into sample data lazily: Add stores the tone and extends the length, and samples()
 * later mixes just the tones not yet mixed. Add and Mix both place a tone with Span, which is why
 * Mix can write without bounds checks. Build hands the clip a private copy that mixes on demand.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::audio {

// Zero is a fixed point of xorshift: a zero seed would give a constant -1 instead of noise, so
// another value replaces it.
Synth::Synth(int frequency, int channels, uint32_t seed)
    : frequency_(std::max(frequency, 1)),
      channels_(std::clamp(channels, 1, 2)),
      noise_(seed == 0 ? 0x9E3779B9u : seed) {}

float Synth::MidiToFrequency(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

float Synth::length() const { return static_cast<float>(frames_) / static_cast<float>(frequency_); }

// xorshift32 in -1..1.
float Synth::Next() const {
  noise_ ^= noise_ << 13;
  noise_ ^= noise_ >> 17;
  noise_ ^= noise_ << 5;
  return static_cast<float>(noise_) / 2147483648.0f - 1.0f;
}

Synth& Synth::PadTo(float seconds) {
  // Rounds up, so half a second at 11025 Hz (5512.5) becomes 5513 frames; a longer mix keeps its
  // length.
  const auto frames = static_cast<std::size_t>(std::ceil(std::max(seconds, 0.0f) * frequency_));
  frames_ = std::max(frames_, frames);
  return *this;
}

const std::vector<float>& Synth::samples() const {
  // Growing keeps what is already mixed and adds zeros for new tones to sum into; it must come
  // before Mix, which indexes samples_ directly.
  samples_.resize(frames_ * static_cast<std::size_t>(channels_), 0.0f);
  for (; mixed_ < tones_.size(); ++mixed_) Mix(tones_[mixed_]);
  return samples_;
}

namespace {
// Where a tone's samples go: its first frame and how many.
void Span(const Tone& tone, int frequency, std::size_t& first, std::size_t& count) {
  const float rate = static_cast<float>(frequency);
  const float total = std::max(tone.duration, 0.0f) + std::max(tone.envelope.release, 0.0f);
  first = static_cast<std::size_t>(std::max(tone.start, 0.0f) * rate);
  count = static_cast<std::size_t>(total * rate);
}
}  // namespace

Synth& Synth::Add(const Tone& tone) {
  std::size_t first = 0, count = 0;
  Span(tone, frequency_, first, count);
  frames_ = std::max(frames_, first + count);
  tones_.push_back(tone);
  return *this;
}

// Adds the tone into samples_, which is long enough for it.
void Synth::Mix(const Tone& tone) const {
  const Envelope& e = tone.envelope;
  const float rate = static_cast<float>(frequency_);
  const float held = std::max(tone.duration, 0.0f);
  std::size_t first = 0, count = 0;
  Span(tone, frequency_, first, count);

  // Equal-power pan: the squares of both gains sum to 1. Centre gives about 0.707 each, full left
  // gives 1 and 0.
  const float left =
      channels_ == 2 ? std::sqrt(0.5f * (1.0f - std::clamp(tone.pan, -1.0f, 1.0f))) : 1.0f;
  const float right =
      channels_ == 2 ? std::sqrt(0.5f * (1.0f + std::clamp(tone.pan, -1.0f, 1.0f))) : 1.0f;
  // One-pole low-pass coefficient.
  const float alpha = tone.lowpass > 0.0f
                          ? 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * tone.lowpass / rate)
                          : 1.0f;
  // Exponent per second: 440 to 880 Hz over 0.5 s gives ln 2 / 0.5 = 1.386, so at 0.25 s the pitch
  // is about 622 Hz.
  const float glide = tone.endFrequency > 0.0f && held > 0.0f
                          ? std::log(tone.endFrequency / tone.frequency) / held
                          : 0.0f;
  double phase = 0.0;
  float filtered = 0.0f;
  float levelAtRelease = 0.0f;
  for (std::size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / rate;
    float level;
    if (t < held) {
      if (t < e.attack) {
        level = t / std::max(e.attack, 1e-6f);
      } else if (t < e.attack + e.decay) {
        level = 1.0f - (1.0f - e.sustain) * (t - e.attack) / std::max(e.decay, 1e-6f);
      } else {
        level = e.sustain;
      }
      // Release fades from the level last reached, not from sustain, so a tone let go during its
      // attack doesn't jump. With no held time this stays 0 and the tone is silent.
      levelAtRelease = level;
    } else {
      level = levelAtRelease * (1.0f - (t - held) / std::max(e.release, 1e-6f));
    }
    const float f = tone.frequency * std::exp(glide * std::min(t, held));
    // Phase is summed step by step instead of computed as f * t, which would jump as a glide
    // changes f; dropping whole turns keeps it within 0..1 for the waveforms.
    phase += f / rate;
    phase -= std::floor(phase);
    const auto p = static_cast<float>(phase);
    float s = 0.0f;
    switch (tone.waveform) {
      case Waveform::Sine: s = std::sin(2.0f * std::numbers::pi_v<float> * p); break;
      case Waveform::Square: s = p < 0.5f ? 1.0f : -1.0f; break;
      case Waveform::Triangle: s = 1.0f - 4.0f * std::abs(p - 0.5f); break;
      case Waveform::Saw: s = 2.0f * p - 1.0f; break;
      case Waveform::Noise: s = Next(); break;
    }
    filtered += alpha * (s - filtered);
    const float v = filtered * level * tone.volume;
    const std::size_t frame = (first + i) * channels_;
    if (channels_ == 2) {
      samples_[frame] += v * left;
      samples_[frame + 1] += v * right;
    } else {
      samples_[frame] += v;
    }
  }
}

std::unique_ptr<AudioClip> Synth::Build(std::string name, float peak) const {
  // The clip keeps its own copy of the tones, unmixed: this one may go on or go away.
  Synth recipe(frequency_, channels_, 1);
  recipe.tones_ = tones_;
  recipe.frames_ = frames_;
  // The noise state, samples and mixed count travel together: if samples() already mixed some
  // tones, the copy resumes at the next one with the same noise.
  recipe.noise_ = noise_;
  recipe.samples_ = samples_;
  recipe.mixed_ = mixed_;
  return AudioClip::Generated(std::move(name), channels_, frequency_, static_cast<int>(frames_),
                              [recipe = std::move(recipe), peak] {
                                // Mixed in a copy: the recipe stays unmixed and small, and
                                // gives the same mix whenever the clip asks again.
                                Synth mix = recipe;
                                mix.samples();
                                std::vector<float> data = std::move(mix.samples_);
                                float loudest = 0.0f;
                                for (float s : data) loudest = std::max(loudest, std::abs(s));
                                // Only turns down: a loudest sample of 1.9 with a peak of 0.95
                                // halves everything, while a quieter mix is left as it is.
                                if (loudest > peak && loudest > 0.0f) {
                                  const float scale = peak / loudest;
                                  for (float& s : data) s *= scale;
                                }
                                return data;
                              });
}

}  // namespace engine::audio
