#pragma once
// AudioBackend: what the audio system needs from a sound library. The system owns the
// scheduling (which sound gets one of the voices, volumes, groups, listener); a back end
// only plays numbered voices from uploaded buffers.
//
// Back ends: OpenALBackend (openal/) on the default device for the game, or on OpenAL Soft's
// loopback device rendering in step with the frames into memory (tests, headless runs and
// the fallback when there is no sound device); NullAudioBackend, which only keeps the voices'
// clocks, when OpenAL cannot run at all.
//
// Positions are the engine's world space (left-handed, +z forward); back ends convert.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Types.h"

namespace engine {
class AudioClip;
}

namespace engine::audio {

using BufferId = uint32_t;  // 0: none

struct VoiceParams {
  float gain = 1.0f;   // linear; volume, group, mute and listener volume folded in
  float pitch = 1.0f;  // playback rate factor
  bool loop = false;
  bool spatial = false;  // false: 2D, played straight to the speakers
  Vector3 position{0.0f};
  float minDistance = 1.0f;  // full volume inside, then 1/distance roll-off
  float maxDistance = 500.0f;
};

struct ListenerParams {
  Vector3 position{0.0f};
  Vector3 forward{0.0f, 0.0f, 1.0f};
  Vector3 up{0.0f, 1.0f, 0.0f};
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  virtual std::string_view name() const = 0;
  // Voices 0..voiceCount()-1 exist for the back end's lifetime.
  virtual int voiceCount() const = 0;

  virtual BufferId CreateBuffer(const AudioClip& clip) = 0;
  virtual void DestroyBuffer(BufferId buffer) = 0;

  // Starts `voice` (stopping what it played) at `offsetSeconds` into the buffer.
  virtual bool StartVoice(int voice, BufferId buffer, const VoiceParams& params,
                          float offsetSeconds) = 0;
  virtual void UpdateVoice(int voice, const VoiceParams& params) = 0;
  virtual void PauseVoice(int voice, bool paused) = 0;
  virtual void StopVoice(int voice) = 0;
  // Playing or paused; false once a non-looping voice has played to its end.
  virtual bool IsVoiceActive(int voice) = 0;
  virtual float VoiceOffset(int voice) = 0;  // seconds into the buffer

  virtual void SetListener(const ListenerParams& listener) = 0;
  // Once per frame after the updates. Memory back ends mix `seconds` of sound here; device
  // back ends play in real time on their own and ignore it.
  virtual void Advance(float seconds) = 0;

  // Memory back ends: the mixed output, interleaved, while capturing. Empty otherwise.
  virtual bool rendersToMemory() const { return false; }
  virtual int outputFrequency() const { return 0; }
  virtual int outputChannels() const { return 0; }
  virtual void SetCapture(bool capture) { (void)capture; }
  virtual std::vector<float> TakeCaptured() { return {}; }
};

}  // namespace engine::audio
