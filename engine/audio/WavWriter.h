#pragma once
// WavWriter: streams interleaved float samples to a 16-bit PCM WAV file as they come, so a
// long capture holds nothing in memory; the header's sizes are written on Close.
//
//   engine::WavWriter wav;
//   if (!wav.Open("round.wav", 2, 48000, error)) ...;
//   wav.Append(audio.TakeCaptured());   // every frame
//   wav.Close();
//
// Samples are clamped to -1..1; 0.0 is written as 0, so digital silence stays exact.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

namespace engine {

class WavWriter {
 public:
  WavWriter() = default;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;
  ~WavWriter();

  // False, with `error` saying why, when the file can't be created.
  bool Open(const std::filesystem::path& path, int channels, int frequency, std::string& error);
  bool isOpen() const { return file_ != nullptr; }
  void Append(std::span<const float> interleaved);
  // Writes the sizes and closes; false when a write failed on the way.
  bool Close();

  uint64_t framesWritten() const { return samples_ / static_cast<uint64_t>(channels_); }

 private:
  std::FILE* file_ = nullptr;
  int channels_ = 1;
  int frequency_ = 0;
  uint64_t samples_ = 0;
  bool failed_ = false;
};

}  // namespace engine
