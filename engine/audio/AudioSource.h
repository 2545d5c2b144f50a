#pragma once
// AudioSource: plays clips from its object's position, through a mixer group.
//
//   auto& source = go.AddComponent<engine::AudioSource>();
//   source.clip = assets.Find<engine::AudioClip>("music");
//   source.loop = true;
//   source.outputAudioMixerGroup = mixer.FindGroup("Music");
//   source.Play();
//   source.PlayOneShot(*pickupClip, 0.8f);   // overlaps, not affected by Stop of the main clip
//
// playOnAwake plays the clip each time the source is enabled; disabling stops it. A 2D
// source (spatialBlend 0) plays straight to the speakers; 1 is fully positioned in 3D, with
// full volume within minDistance and 1/distance roll-off up to maxDistance.
// priority: 0 is the most important, 256 the least; when more sounds play than the voice
// limit allows, the least important give way (among equals the quietest at the listener, then
// the oldest). A main clip that gives way goes on silently and comes back when a voice frees
// up; a one-shot that gives way ends.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace engine {

class AudioSource : public Behaviour {
 public:
  Ref<AudioClip> clip;
  Ref<AudioMixerGroup> outputAudioMixerGroup;
  float volume = 1.0f;  // 0..1
  float pitch = 1.0f;   // playback speed; 2 is an octave up
  bool loop = false;
  bool playOnAwake = true;
  bool mute = false;
  float spatialBlend = 0.0f;  // 0: 2D, 1: 3D
  int priority = 128;
  float minDistance = 1.0f;
  float maxDistance = 500.0f;

  static void Reflect(Fields<AudioSource>& f);

  // Plays `clip` from the start (or from the time set while stopped), replacing what the
  // main clip was doing. Logs a warning and does nothing on a disabled or inactive source.
  void Play();
  void PlayOneShot(AudioClip& oneShotClip, float volumeScale = 1.0f);
  // Stops the main clip and the one-shots.
  void Stop();
  void Pause();
  void UnPause();

  // The main clip or a one-shot is playing (not paused).
  bool isPlaying() const;
  // Heard now, not held back by the voice limit.
  bool isAudible() const;
  // Seconds into the main clip.
  float time() const;
  void SetTime(float seconds);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  bool CanPlay(const char* what);
  float startTime_ = 0.0f;  // where the next Play starts
};

}  // namespace engine
