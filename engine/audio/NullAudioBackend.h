#pragma once
// NullAudioBackend: plays nothing, but keeps each voice's clock so sounds end, loop and report
// their time as they would with sound. Used when OpenAL cannot run at all.

#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine::audio {

class NullAudioBackend : public AudioBackend {
 public:
  explicit NullAudioBackend(int voices = 64);

  std::string_view name() const override { return "silent"; }
  int voiceCount() const override { return static_cast<int>(voices_.size()); }
  BufferId CreateBuffer(const AudioClip& clip) override;
  void DestroyBuffer(BufferId buffer) override;
  bool StartVoice(int voice, BufferId buffer, const VoiceParams& params,
                  float offsetSeconds) override;
  void UpdateVoice(int voice, const VoiceParams& params) override;
  void PauseVoice(int voice, bool paused) override;
  void StopVoice(int voice) override;
  bool IsVoiceActive(int voice) override;
  float VoiceOffset(int voice) override;
  void SetListener(const ListenerParams&) override {}
  void Advance(float seconds) override;

 private:
  struct Voice {
    bool active = false;
    bool paused = false;
    bool loop = false;
    float pitch = 1.0f;
    double offset = 0.0;
    double length = 0.0;
  };
  std::vector<Voice> voices_;
  std::vector<double> bufferLengths_;  // by BufferId - 1; < 0 once destroyed
};

}  // namespace engine::audio
