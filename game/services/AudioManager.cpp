#include "game/services/AudioManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/foundation/PooledObject.h"
#include "game/services/SFXInstance.h"

namespace game {

void AudioManager::Reflect(engine::Fields<AudioManager>& f) {
  f("mixer", &AudioManager::mixer);
  f("listener", &AudioManager::listener);
  f("sfxVolumeParamName", &AudioManager::sfxVolumeParamName);
  f("musicVolumeParamName", &AudioManager::musicVolumeParamName);
}

void AudioManager::Awake() {
  if (instance_) {
    engine::Log::Warning("There is more than one AudioManager in the scene", this);
  } else {
    instance_ = this;
  }
  // The default sound object: a 2D source that SFX::Play gives its clip and plays.
  engine::GameObject& go = gameObject().scene().CreateGameObject("SFX", &transform());
  go.SetActive(false);
  auto& source = go.AddComponent<engine::AudioSource>();
  source.playOnAwake = false;
  auto& sound = go.AddComponent<SFXInstance>();
  sound.audioSource = &source;
  go.AddComponent<PooledObject>();
  defaultSound_ = &sound;
}

void AudioManager::Setup(bool masterEnabled, bool sfxEnabled, bool musicEnabled) {
  SetMasterEnabled(masterEnabled);
  SetMusicEnabled(musicEnabled);
  SetSFXEnabled(sfxEnabled);
}

void AudioManager::SetMasterEnabled(bool enabled) {
  if (listener) listener->SetEnabled(enabled);
}

void AudioManager::SetMusicEnabled(bool enabled) {
  if (mixer) mixer->SetFloat(musicVolumeParamName, enabled ? kOnDb : kOffDb);
}

void AudioManager::SetSFXEnabled(bool enabled) {
  if (mixer) mixer->SetFloat(sfxVolumeParamName, enabled ? kOnDb : kOffDb);
}

void AudioManager::PlayMusic(engine::AudioSource& source) {
  StopCrossFade();
  if (currentMusicSource && currentMusicSource.Get() != &source) currentMusicSource->Stop();
  source.volume = 1.0f;
  source.Play();
  currentMusicSource = &source;
}

void AudioManager::StopCurrentMusic() {
  StopCrossFade();
  if (currentMusicSource) currentMusicSource->Stop();
  currentMusicSource.Reset();
}

void AudioManager::CrossFadeMusic(engine::AudioSource& newSource, float duration) {
  // Already the music (playing, or fading in): nothing to do.
  if (currentMusicSource.Get() == &newSource && newSource.isPlaying()) return;
  CutCrossFade(/*fullVolume=*/false);
  engine::Ref<engine::AudioSource> previous = currentMusicSource;
  if (previous.Get() == &newSource) previous.Reset();  // the current music, stopped: restart it
  currentMusicSource = &newSource;
  fadingOut_ = previous;
  newSource.volume = 0.0f;
  newSource.Play();
  fading_ = true;
  // The routine's first step runs now: a fade of 0 s is over before StartRoutine returns.
  const engine::RoutineHandle handle = StartRoutine(
      CrossFade(previous, engine::Ref<engine::AudioSource>(&newSource), std::max(duration, 0.0f)));
  if (!fading_) return;
  if (handle) {
    crossFade_ = handle;
  } else {
    EndCrossFade();  // an inactive manager runs no routine: the fade ends at once
  }
}

void AudioManager::StopCrossFade() { CutCrossFade(/*fullVolume=*/true); }

void AudioManager::CutCrossFade(bool fullVolume) {
  if (!fading_) return;
  if (crossFade_) StopRoutine(crossFade_);
  const float reached = currentMusicSource ? currentMusicSource->volume : 1.0f;
  EndCrossFade();
  // Cut short for another fade, the music goes on from where it had got to.
  if (!fullVolume && currentMusicSource) currentMusicSource->volume = reached;
}

void AudioManager::OnDisable() { StopCrossFade(); }

void AudioManager::EndCrossFade() {
  fading_ = false;
  crossFade_ = {};
  if (fadingOut_) fadingOut_->Stop();
  fadingOut_.Reset();
  if (currentMusicSource) currentMusicSource->volume = 1.0f;
}

engine::Routine AudioManager::CrossFade(engine::Ref<engine::AudioSource> previous,
                                        engine::Ref<engine::AudioSource> next, float duration) {
  // The old track fades from wherever it was (an earlier fade may have left it lower).
  const float previousStart = previous ? previous->volume : 0.0f;
  float t = 0.0f;
  while (t < duration) {
    const float k = t / duration;
    if (previous) previous->volume = previousStart * (1.0f - k);
    if (next) next->volume = k;
    co_await engine::EndOfFrame();
    t += engine::Time::unscaledDeltaTime();
  }
  EndCrossFade();
}

}  // namespace game
