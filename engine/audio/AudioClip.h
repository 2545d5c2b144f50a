#pragma once
// AudioClip: a sound held in memory as interleaved float samples (mono or stereo), loaded
// from WAV (PCM 8/16/24/32-bit, float) or Ogg Vorbis, or made from samples by code (Synth).
//
//   auto clip = engine::AudioClip::LoadFromFile("content/sounds/splash.ogg");  // "splash"
//   if (clip) assets.Add("splash", std::move(clip));
//   engine::LoadAudioClips(assets, contentDir / "sounds");   // every .wav/.ogg by file name
//   auto tone = engine::AudioClip::Create("beep", 1, 48000, samples);
//
// A file that cannot be read logs one error naming it and the problem, and gives nullptr.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class AssetDb;

class AudioClip : public Object {
 public:
  // `interleaved` holds frames * channels samples in -1..1. Channels 1 or 2, frequency > 0.
  static std::unique_ptr<AudioClip> Create(std::string name, int channels, int frequency,
                                           std::vector<float> interleaved);
  // A clip whose samples are made when first needed: `make` (which must hold copies of what
  // it reads) gives the interleaved samples the first time anything asks for them, so a
  // clip that is never played is never made. With `frames` (>= 0) the length is known
  // before that and the made samples are cut or padded with silence to it; without, asking
  // for the length makes the samples. nullptr (and an error) for channel counts or rates
  // that Create refuses.
  static std::unique_ptr<AudioClip> Generated(std::string name, int channels, int frequency,
                                              std::function<std::vector<float>()> make,
                                              int frames = -1);
  // Named after the file's stem.
  static std::unique_ptr<AudioClip> LoadFromFile(const std::filesystem::path& path);
  // Decodes WAV or Ogg Vorbis bytes (told apart by their header). On failure: nullptr and
  // `error` says why.
  static std::unique_ptr<AudioClip> LoadFromMemory(std::string name, std::span<const uint8_t> bytes,
                                                   std::string& error);

  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Sample frames: samples per channel, not the total over all channels.
  int samples() const {
    if (source_ && frames_ >= 0) return frames_;
    return static_cast<int>(data().size()) / channels_;
  }
  // Seconds.
  float length() const { return static_cast<float>(samples()) / static_cast<float>(frequency_); }
  const std::vector<float>& data() const {
    if (source_) MakeSamples();
    return data_;
  }
  // False while a generated clip's samples are still to be made.
  bool samplesMade() const { return !source_; }

  // Copies samples starting at frame `offsetSamples`; false when out of range.
  bool GetData(std::span<float> out, int offsetSamples) const;
  bool SetData(std::span<const float> in, int offsetSamples);
  // Moves on with every SetData, so players upload the new samples.
  uint64_t version() const { return version_; }

 private:
  AudioClip(std::string name, int channels, int frequency, std::vector<float> data);
  void MakeSamples() const;
  int channels_;
  int frequency_;
  // Made on first use when source_ is set (see Generated).
  mutable std::vector<float> data_;
  mutable std::function<std::vector<float>()> source_;
  int frames_ = -1;  // a generated clip's length in frames when given, else -1
  uint64_t version_ = 1;
};

// Loads every .wav and .ogg file below `folder` into `db`, named by file stem ("sounds/
// pickup.ogg" is "pickup"). Returns the number loaded; failures are logged and skipped.
int LoadAudioClips(AssetDb& db, const std::filesystem::path& folder);

}  // namespace engine
