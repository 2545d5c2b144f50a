#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace engine::audio {

Synth::Synth(int frequency, int channels, uint32_t seed)
    : frequency_(std::max(frequency, 1)),
      channels_(std::clamp(channels, 1, 2)),
      seed_(seed == 0 ? 0x9E3779B9u : seed) {}

float Synth::MidiToFrequency(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

float Synth::length() const {
  return static_cast<float>(frames_) / static_cast<float>(frequency_);
}

namespace {

// xorshift32 in -1..1.
float NextNoise(uint32_t& noise) {
  noise ^= noise << 13;
  noise ^= noise >> 17;
  noise ^= noise << 5;
  return static_cast<float>(noise) / 2147483648.0f - 1.0f;
}

// Where a tone starts and how many frames it lasts, release included.
std::pair<std::size_t, std::size_t> Span(const Tone& tone, int frequency) {
  const float rate = static_cast<float>(frequency);
  const float total = std::max(tone.duration, 0.0f) + std::max(tone.envelope.release, 0.0f);
  return {static_cast<std::size_t>(std::max(tone.start, 0.0f) * rate),
          static_cast<std::size_t>(total * rate)};
}

// The whole mix of `tones`, `frames` long, noise drawn in the order the tones were added.
std::vector<float> MixAll(const std::vector<Tone>& tones, std::size_t frames, int frequency,
                          int channels, uint32_t seed,
                          void (*mix)(const Tone&, int, int, uint32_t&, std::vector<float>&)) {
  std::vector<float> out(frames * static_cast<std::size_t>(channels), 0.0f);
  uint32_t noise = seed;
  for (const Tone& tone : tones) mix(tone, frequency, channels, noise, out);
  return out;
}

}  // namespace

Synth& Synth::PadTo(float seconds) {
  const auto frames = static_cast<std::size_t>(std::ceil(std::max(seconds, 0.0f) * frequency_));
  if (frames > frames_) {
    frames_ = frames;
    mixed_ = false;
  }
  return *this;
}

Synth& Synth::Add(const Tone& tone) {
  const auto [first, count] = Span(tone, frequency_);
  frames_ = std::max(frames_, first + count);
  tones_.push_back(tone);
  mixed_ = false;
  return *this;
}

const std::vector<float>& Synth::samples() const {
  if (!mixed_) {
    samples_ = MixAll(tones_, frames_, frequency_, channels_, seed_, &Synth::Mix);
    mixed_ = true;
  }
  return samples_;
}

void Synth::Mix(const Tone& tone, int frequency, int channels, uint32_t& noise,
                std::vector<float>& out) {
  const Envelope& e = tone.envelope;
  const float rate = static_cast<float>(frequency);
  const float held = std::max(tone.duration, 0.0f);
  const auto [first, count] = Span(tone, frequency);

  const float left =
      channels == 2 ? std::sqrt(0.5f * (1.0f - std::clamp(tone.pan, -1.0f, 1.0f))) : 1.0f;
  const float right =
      channels == 2 ? std::sqrt(0.5f * (1.0f + std::clamp(tone.pan, -1.0f, 1.0f))) : 1.0f;
  // One-pole low-pass coefficient.
  const float alpha = tone.lowpass > 0.0f
                          ? 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * tone.lowpass / rate)
                          : 1.0f;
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
      levelAtRelease = level;
    } else {
      level = levelAtRelease * (1.0f - (t - held) / std::max(e.release, 1e-6f));
    }
    const float f = tone.frequency * std::exp(glide * std::min(t, held));
    phase += f / rate;
    phase -= std::floor(phase);
    const auto p = static_cast<float>(phase);
    float s = 0.0f;
    switch (tone.waveform) {
      case Waveform::Sine: s = std::sin(2.0f * std::numbers::pi_v<float> * p); break;
      case Waveform::Square: s = p < 0.5f ? 1.0f : -1.0f; break;
      case Waveform::Triangle: s = 1.0f - 4.0f * std::abs(p - 0.5f); break;
      case Waveform::Saw: s = 2.0f * p - 1.0f; break;
      case Waveform::Noise: s = NextNoise(noise); break;
    }
    filtered += alpha * (s - filtered);
    const float v = filtered * level * tone.volume;
    const std::size_t frame = (first + i) * channels;
    if (channels == 2) {
      out[frame] += v * left;
      out[frame + 1] += v * right;
    } else {
      out[frame] += v;
    }
  }
}

std::unique_ptr<AudioClip> Synth::Build(std::string name, float peak) const {
  const int length = static_cast<int>(frames_);
  return AudioClip::Generated(
      std::move(name), channels_, frequency_,
      [tones = tones_, frames = frames_, frequency = frequency_, channels = channels_,
       seed = seed_, peak] {
        std::vector<float> data = MixAll(tones, frames, frequency, channels, seed, &Synth::Mix);
        float loudest = 0.0f;
        for (float s : data) loudest = std::max(loudest, std::abs(s));
        if (loudest > peak && loudest > 0.0f) {
          const float scale = peak / loudest;
          for (float& s : data) s *= scale;
        }
        return data;
      },
      length);
}

}  // namespace engine::audio
