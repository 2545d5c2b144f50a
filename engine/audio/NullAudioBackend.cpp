/*
 * Imitates playback with clocks alone: a buffer is reduced to its clip's length, and a voice is an
 * offset that Advance moves toward that length. StartVoice copies the length into the voice, so
 * destroying a buffer leaves voices already running on it untouched. Voice numbers go through
 * at(), which throws when one is out of range.
 */
#include "engine/audio/NullAudioBackend.h"

#include <cmath>

#include "engine/audio/AudioClip.h"

namespace engine::audio {

NullAudioBackend::NullAudioBackend(int voices) : voices_(static_cast<std::size_t>(voices)) {}

BufferId NullAudioBackend::CreateBuffer(const AudioClip& clip) {
  bufferLengths_.push_back(clip.length());
  // Ids are index plus one, which keeps 0 free to mean no buffer.
  return static_cast<BufferId>(bufferLengths_.size());
}

void NullAudioBackend::DestroyBuffer(BufferId buffer) {
  // The entry is marked, not erased, because erasing would shift the ids after it.
  if (buffer > 0 && buffer <= bufferLengths_.size()) bufferLengths_[buffer - 1] = -1.0;
}

bool NullAudioBackend::StartVoice(int voice, BufferId buffer, const VoiceParams& params,
                                  float offsetSeconds) {
  if (buffer == 0 || buffer > bufferLengths_.size() || bufferLengths_[buffer - 1] < 0.0) {
    return false;
  }
  Voice& v = voices_.at(static_cast<std::size_t>(voice));
  v = Voice{true, false, params.loop, params.pitch, offsetSeconds, bufferLengths_[buffer - 1]};
  return true;
}

void NullAudioBackend::UpdateVoice(int voice, const VoiceParams& params) {
  Voice& v = voices_.at(static_cast<std::size_t>(voice));
  v.loop = params.loop;
  v.pitch = params.pitch;
}

void NullAudioBackend::PauseVoice(int voice, bool paused) {
  voices_.at(static_cast<std::size_t>(voice)).paused = paused;
}

void NullAudioBackend::StopVoice(int voice) {
  voices_.at(static_cast<std::size_t>(voice)).active = false;
}

bool NullAudioBackend::IsVoiceActive(int voice) {
  return voices_.at(static_cast<std::size_t>(voice)).active;
}

float NullAudioBackend::VoiceOffset(int voice) {
  return static_cast<float>(voices_.at(static_cast<std::size_t>(voice)).offset);
}

void NullAudioBackend::Advance(float seconds) {
  for (Voice& v : voices_) {
    if (!v.active || v.paused) continue;
    v.offset += static_cast<double>(seconds) * v.pitch;
    if (v.offset < v.length) continue;
    // A 2 s loop at 2.4 s wraps to 0.4 s; an empty clip ends instead, since fmod by zero gives
    // NaN.
    if (v.loop && v.length > 0.0) {
      v.offset = std::fmod(v.offset, v.length);
    } else {
      v.active = false;
      v.offset = 0.0;
    }
  }
}

}  // namespace engine::audio
