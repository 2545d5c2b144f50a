#pragma once
// OpenALBackend: voices as OpenAL sources, on the default sound device (real time) or on
// OpenAL Soft's loopback device, which mixes only when Advance asks and hands the samples
// back (stereo float), so tests hear exactly what OpenAL would play.
//
// 2D sounds play their clip straight to the speakers: a mono clip through a stereo copy of
// itself so both speakers get the full gain (OpenAL's own centre panning would lower it by
// about 4.5 dB). 3D sounds play the mono clip positioned, with inverse-distance roll-off.

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine::audio {

class OpenALBackend : public AudioBackend {
 public:
  static constexpr int kLoopbackFrequency = 48000;

  // nullptr with `error` set when there is no device or OpenAL refuses.
  static std::unique_ptr<OpenALBackend> OpenDevice(int voices, std::string& error);
  static std::unique_ptr<OpenALBackend> OpenLoopback(int voices, std::string& error);
  ~OpenALBackend() override;

  std::string_view name() const override;
  int voiceCount() const override;
  BufferId CreateBuffer(const AudioClip& clip) override;
  void DestroyBuffer(BufferId buffer) override;
  bool StartVoice(int voice, BufferId buffer, const VoiceParams& params,
                  float offsetSeconds) override;
  void UpdateVoice(int voice, const VoiceParams& params) override;
  void PauseVoice(int voice, bool paused) override;
  void StopVoice(int voice) override;
  bool IsVoiceActive(int voice) override;
  float VoiceOffset(int voice) override;
  void SetListener(const ListenerParams& listener) override;
  void Advance(float seconds) override;

  bool rendersToMemory() const override;
  int outputFrequency() const override;
  int outputChannels() const override;
  void SetCapture(bool capture) override;
  std::vector<float> TakeCaptured() override;

 private:
  struct Impl;
  explicit OpenALBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::audio
