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
//
// A generated clip (Generated, made by Synth::Build) knows its length from the start and makes
// its samples the first time they are read: a run that plays nothing (headless, or with the
// silent output, which only needs lengths) never spends the time to synthesise them. Once a
// back end holds its own copy it may release them (ReleaseSamples); a later read makes them
// again, the same.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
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
  // A clip of `frames` sample frames whose samples `make` returns when they are read (on the
  // thread that reads first; frames * channels of them): once, and again after each
  // ReleaseSamples, so `make` must give the same samples every time. Channels 1 or 2,
  // frequency > 0, frames >= 0.
  static std::unique_ptr<AudioClip> Generated(std::string name, int channels, int frequency,
                                              int frames, std::function<std::vector<float>()> make);
  // Named after the file's stem.
  static std::unique_ptr<AudioClip> LoadFromFile(const std::filesystem::path& path);
  // Decodes WAV or Ogg Vorbis bytes (told apart by their header). On failure: nullptr and
  // `error` says why.
  static std::unique_ptr<AudioClip> LoadFromMemory(std::string name, std::span<const uint8_t> bytes,
                                                   std::string& error);

  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Sample frames: samples per channel, not the total over all channels.
  int samples() const { return frames_; }
  // Seconds.
  float length() const { return static_cast<float>(samples()) / static_cast<float>(frequency_); }
  const std::vector<float>& data() const {
    Generate();
    return data_;
  }

  // Copies samples starting at frame `offsetSamples`; false when out of range.
  bool GetData(std::span<float> out, int offsetSamples) const;
  bool SetData(std::span<const float> in, int offsetSamples);
  // Moves on with every SetData, so players upload the new samples.
  uint64_t version() const { return version_; }
  // False while a generated clip holds no samples: never read, or released since.
  bool samplesMade() const { return !pending_ || pending_->made.load(); }
  // Frees the samples of a generated clip that nothing has changed since they were made (a
  // back end calls it once it holds its own copy of them); the next read makes them again.
  // A clip with samples of its own (loaded, created from samples, or changed by SetData)
  // keeps them. No reference from data() may be held across it.
  void ReleaseSamples() const;

 private:
  AudioClip(std::string name, int channels, int frequency, std::vector<float> data);
  // Makes a generated clip's samples if they are not made yet.
  void Generate() const;
  struct Pending {
    std::mutex mutex;  // making and releasing
    std::atomic<bool> made{false};
    // Cleared when SetData changes the samples: they are the clip's own from then on.
    std::function<std::vector<float>()> make;
  };
  int channels_;
  int frequency_;
  int frames_ = 0;
  mutable std::vector<float> data_;
  mutable std::unique_ptr<Pending> pending_;  // set for life on a generated clip
  uint64_t version_ = 1;
};

// Loads every .wav and .ogg file below `folder` into `db`, named by file stem ("sounds/
// pickup.ogg" is "pickup"). Returns the number loaded; failures are logged and skipped.
int LoadAudioClips(AssetDb& db, const std::filesystem::path& folder);

}  // namespace engine
