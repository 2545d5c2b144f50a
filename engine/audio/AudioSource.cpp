/*
 * Hands playback requests to the scene's AudioSystem, which holds the sounds being played; the
 * source itself keeps only its settings and a start time. Starting a sound creates the system on
 * demand, while stopping, pausing and queries only look it up and cope with its absence. The start
 * time links SetTime and Play: it is kept while there is no main clip to seek, and spent by the
 * next Play.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"

namespace engine {

void AudioSource::Reflect(Fields<AudioSource>& f) {
  f("clip", &AudioSource::clip);
  f("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup);
  f("volume", &AudioSource::volume);
  f("pitch", &AudioSource::pitch);
  f("loop", &AudioSource::loop);
  f("playOnAwake", &AudioSource::playOnAwake);
  f("mute", &AudioSource::mute);
  f("spatialBlend", &AudioSource::spatialBlend);
  f("priority", &AudioSource::priority);
  f("minDistance", &AudioSource::minDistance);
  f("maxDistance", &AudioSource::maxDistance);
}

namespace {
AudioSystem* SystemOf(const AudioSource& source) {
  return source.gameObject().scene().GetSystem<AudioSystem>();
}
}  // namespace

bool AudioSource::CanPlay(const char* what) {
  if (gameObject().scene().isAssetScene()) return false;  // templates never sound
  if (!isActiveAndEnabled()) {
    Log::Warning(std::string("Can not ") + what + " a disabled audio source", this);
    return false;
  }
  return true;
}

void AudioSource::Play() {
  if (!CanPlay("play")) return;
  // Spent here, so a second Play begins at 0. A refused Play has returned already and keeps it.
  const float start = startTime_;
  startTime_ = 0.0f;
  gameObject().scene().GetOrAddSystem<AudioSystem>().Play(*this, start);
}

void AudioSource::PlayOneShot(AudioClip& oneShotClip, float volumeScale) {
  if (!CanPlay("play")) return;
  gameObject().scene().GetOrAddSystem<AudioSystem>().PlayOneShot(*this, oneShotClip, volumeScale);
}

void AudioSource::Stop() {
  startTime_ = 0.0f;
  if (AudioSystem* system = SystemOf(*this)) system->Stop(*this);
}

void AudioSource::Pause() {
  if (AudioSystem* system = SystemOf(*this)) system->SetPaused(*this, true);
}

void AudioSource::UnPause() {
  if (AudioSystem* system = SystemOf(*this)) system->SetPaused(*this, false);
}

bool AudioSource::isPlaying() const {
  const AudioSystem* system = SystemOf(*this);
  return system != nullptr && system->IsPlaying(*this);
}

bool AudioSource::isAudible() const {
  const AudioSystem* system = SystemOf(*this);
  return system != nullptr && system->IsAudible(*this);
}

float AudioSource::time() const {
  const AudioSystem* system = SystemOf(*this);
  float seconds = 0.0f;
  // Without a live main clip the answer is where the next Play would begin.
  if (system != nullptr && system->MainClipTime(*this, seconds)) return seconds;
  return startTime_;
}

void AudioSource::SetTime(float seconds) {
  seconds = std::max(seconds, 0.0f);
  AudioSystem* system = SystemOf(*this);
  // Seek fails when there is no main clip: SetTime(2.5) on a stopped source makes time() return
  // 2.5 and the next Play start there.
  if (system == nullptr || !system->Seek(*this, seconds)) startTime_ = seconds;
}

void AudioSource::OnEnable() {
  gameObject().scene().GetOrAddSystem<AudioSystem>().Register(*this);
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  // Stops the main clip and the one-shots as well.
  if (AudioSystem* system = SystemOf(*this)) system->Unregister(*this);
}

}  // namespace engine
