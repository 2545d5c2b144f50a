/*
 * Checks generated sound by measuring the samples: pitch by counting zero crossings, loudness by
 * the peak, length in seconds. Tones added to a synth are read either straight from it or through
 * a clip built from it, and both ways must give the same mix, including noise, which depends on
 * the seed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/Synth.h"

namespace {
using engine::audio::Synth;
using engine::audio::Tone;
using engine::audio::Waveform;

// A plain tone crosses zero upward once per period, so the count over a window is its frequency
// times the window's seconds. The range is cut at the end of the samples.
int UpwardCrossings(const std::vector<float>& s, std::size_t from, std::size_t to) {
  int n = 0;
  for (std::size_t i = from + 1; i < to && i < s.size(); ++i)
    n += (s[i - 1] < 0.0f && s[i] >= 0.0f);
  return n;
}

TEST(SynthTest, TonesHaveTheirPitchLengthAndEnvelope) {
  Synth synth(48000);
  Tone tone;
  tone.start = 0.1f;
  tone.duration = 0.5f;
  tone.frequency = 440.0f;
  tone.volume = 0.5f;
  tone.envelope = {0.01f, 0.0f, 1.0f, 0.1f};
  synth.Add(tone);
  // Start 0.1, duration 0.5 and the envelope's closing 0.1, which comes after the duration rather
  // than out of it.
  EXPECT_NEAR(synth.length(), 0.7f, 1e-3f);
  const auto& s = synth.samples();
  EXPECT_EQ(s[4800 - 1], 0.0f) << "silent before its start";
  // Half a second of 440 Hz is 220 periods; the slack covers the edges of the window.
  EXPECT_NEAR(UpwardCrossings(s, 4800, 4800 + 48000 / 2), 220, 2);
  float peak = 0.0f;
  for (float v : s) peak = std::max(peak, std::abs(v));
  EXPECT_NEAR(peak, 0.5f, 1e-3f);
  EXPECT_LT(std::abs(s.back()), 1e-3f) << "released to silence";
}

TEST(SynthTest, GlidesChangePitchAndNotesFollowEqualTemperament) {
  EXPECT_NEAR(Synth::MidiToFrequency(69.0f), 440.0f, 1e-3f);
  EXPECT_NEAR(Synth::MidiToFrequency(81.0f), 880.0f, 1e-2f);
  EXPECT_NEAR(Synth::MidiToFrequency(60.0f), 261.63f, 1e-2f);
  Synth synth(48000);
  Tone up;
  up.duration = 1.0f;
  up.frequency = 200.0f;
  up.endFrequency = 800.0f;
  up.envelope = {0.0f, 0.0f, 1.0f, 0.0f};
  synth.Add(up);
  const auto& s = synth.samples();
  // The first tenth of a second stays near 200 Hz, some 20 crossings, and the last near 800 Hz,
  // almost 80. A third, not a quarter, allows for the glide within each window.
  EXPECT_LT(UpwardCrossings(s, 0, 4800), UpwardCrossings(s, 43200, 48000) / 3);
}

TEST(SynthTest, BuildScalesDownOnlyWhatWouldClipAndNoiseRepeatsForASeed) {
  Synth loud(8000, 2);
  for (int i = 0; i < 3; ++i)
    loud.Add({.duration = 0.1f, .volume = 0.8f, .waveform = Waveform::Square});
  auto clip = loud.Build("loud");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->channels(), 2);
  float peak = 0.0f;
  for (float v : clip->data()) peak = std::max(peak, std::abs(v));
  // Three square waves of 0.8 add up past full scale, so Build brings the peak down to 0.95.
  EXPECT_NEAR(peak, 0.95f, 1e-3f);

  Synth quiet(8000);
  quiet.Add({.duration = 0.1f, .volume = 0.2f, .waveform = Waveform::Square});
  EXPECT_EQ(quiet.Build("q")->data(), quiet.samples()) << "left as it is";

  auto noise = [](uint32_t seed) {
    Synth s(8000, 1, seed);
    s.Add({.duration = 0.05f, .volume = 0.5f, .waveform = Waveform::Noise, .lowpass = 1000.0f});
    return s.samples();
  };
  EXPECT_EQ(noise(7), noise(7));
  EXPECT_NE(noise(7), noise(8));
  Synth padded(8000);
  padded.PadTo(2.0f);
  EXPECT_NEAR(padded.length(), 2.0f, 1e-3f);
}

// Tones are mixed when the mix is read: read in parts, all at once, or through a clip built
// before any read (and before more tones went into the synth), it is the same mix.
TEST(SynthTest, TheMixIsTheSameWhenAndHoweverItIsRead) {
  // The volumes add up to 0.7, so Build has nothing to scale and its data can equal the raw mix.
  const Tone tones[] = {
      {.duration = 0.05f, .volume = 0.3f, .waveform = Waveform::Noise, .lowpass = 2000.0f},
      {.start = 0.02f, .duration = 0.1f, .frequency = 300.0f, .volume = 0.2f, .pan = -0.5f},
      {.start = 0.04f, .duration = 0.03f, .volume = 0.2f, .waveform = Waveform::Noise}};
  Synth whole(8000, 2, 9);
  for (const Tone& t : tones) whole.Add(t);

  Synth parts(8000, 2, 9);
  parts.Add(tones[0]);
  // This read forces the first tone to be mixed alone. The noise tone added later must still come
  // out as it does in one pass.
  EXPECT_FALSE(parts.samples().empty());
  parts.Add(tones[1]).Add(tones[2]);
  EXPECT_EQ(parts.samples(), whole.samples());

  Synth early(8000, 2, 9);
  for (const Tone& t : tones) early.Add(t);
  auto clip = early.Build("early");
  early.Add({.start = 0.5f, .duration = 0.5f, .volume = 0.9f});  // not in the clip
  ASSERT_NE(clip, nullptr);
  // Must come before data(), which makes the samples. The clip's length is known without them.
  EXPECT_FALSE(clip->samplesMade());
  EXPECT_EQ(clip->samples() * 2, static_cast<int>(whole.samples().size()));
  EXPECT_EQ(clip->data(), whole.samples());
  clip->ReleaseSamples();
  EXPECT_EQ(clip->data(), whole.samples()) << "made again, noise and all, the same";
}

}  // namespace
