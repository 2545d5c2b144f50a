#pragma once
// AudioManager: the scene's sound switches and its music. The master switch is the audio
// listener (none enabled, nothing heard); the music and effects switches are the mixer's
// exposed volume parameters of the two groups (0 dB on, -100 dB off, which the mixer holds
// as silence). Music plays on one source at a time, or cross-fades from the current one.
//
//   manager.Setup(true, settings.AudioEnabled(), settings.AudioEnabled());
//   manager.CrossFadeMusic(themeLoop, 1.5f);   // the new loop fades in, the old one out
//
// A cross-fade runs on real time (music goes on in a pause and at the end-of-round slow
// motion) and ends with the new music at full volume and the old one stopped; cutting it
// short (another fade, PlayMusic, StopCrossFade) stops the track that was fading out.
// Also hands out the pooled default sound object that SFX::Play uses.

#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/services/IAudioManager.h"
#include "game/services/SFXInstance.h"

namespace game {

class AudioManager : public IAudioManager {
 public:
  static constexpr float kOnDb = 0.0f;
  static constexpr float kOffDb = -100.0f;

  engine::Ref<engine::AudioMixer> mixer;
  engine::Ref<engine::AudioListener> listener;
  std::string sfxVolumeParamName = "SFXVolume";
  std::string musicVolumeParamName = "MusicVolume";
  engine::Ref<engine::AudioSource> currentMusicSource;

  // The first AudioManager that woke in the scene, if it still exists.
  static engine::Ref<AudioManager> Instance() { return instance_; }

  void Setup(bool masterEnabled, bool sfxEnabled, bool musicEnabled);
  void SetMasterEnabled(bool enabled);
  void SetMusicEnabled(bool enabled) override;
  void SetSFXEnabled(bool enabled) override;

  void PlayMusic(engine::AudioSource& source);
  void StopCurrentMusic();
  void CrossFadeMusic(engine::AudioSource& newSource, float duration);
  void StopCrossFade();
  bool IsCrossFading() const { return fading_; }
  // The track a running cross-fade fades out (empty otherwise).
  engine::AudioSource* FadingOutMusic() const { return fadingOut_.Get(); }

  // The template of the default sound object (2D source, SFXInstance, pooled).
  SFXInstance* DefaultSoundTemplate() const { return defaultSound_.Get(); }

  void Awake() override;
  void OnDisable() override;

  static void Reflect(engine::Fields<AudioManager>& f);

 private:
  engine::Routine CrossFade(engine::Ref<engine::AudioSource> previous,
                            engine::Ref<engine::AudioSource> next, float duration);
  void EndCrossFade();
  void CutCrossFade(bool fullVolume);

  static inline engine::Ref<AudioManager> instance_;
  engine::RoutineHandle crossFade_;
  bool fading_ = false;
  engine::Ref<engine::AudioSource> fadingOut_;
  engine::Ref<SFXInstance> defaultSound_;
};

}  // namespace game
